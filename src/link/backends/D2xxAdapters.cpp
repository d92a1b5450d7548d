#include "link/backends/D2xxAdapters.h"

#include <algorithm>
#include <cstdint>

#include "link/backends/D2xxLibrary.h"
#include "platform/Format.h"

namespace tolvik {

namespace {

constexpr uint32_t kFtOkStatus = 0;
// The adapter is open in some process: the driver cannot read its texts.
constexpr uint32_t kFlagOpened = 1;

// One adapter as the driver's device-information list gives it, in our own
// declaration of the driver's layout on Windows (its ULONG is 32 bits there).
struct DeviceInfoNode {
  uint32_t flags;
  uint32_t type;
  uint32_t id;  // vendor ID in the upper half, product ID in the lower
  uint32_t locationId;
  char serialNumber[16];
  char description[64];
  void* handle;
};

using CreateDeviceInfoList = uint32_t(TOLVIK_D2XX_CALL*)(uint32_t* count);
using GetDeviceInfoList = uint32_t(TOLVIK_D2XX_CALL*)(DeviceInfoNode* nodes, uint32_t* count);
using GetLibraryVersion = uint32_t(TOLVIK_D2XX_CALL*)(uint32_t* version);

// The driver's fixed-size texts need not end in a NUL.
template <size_t N>
std::string Text(const char (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string(field, length);
}

}  // namespace

AdapterListing ListD2xxAdapters(const std::vector<std::string>& paths,
                                std::vector<UsbAdapterInfo>& adapters, std::string& error) {
  adapters.clear();
  const std::unique_ptr<DriverLibrary> library =
      LoadD2xxLibrary(paths, {"FT_CreateDeviceInfoList", "FT_GetDeviceInfoList"}, error);
  if (!library) return AdapterListing::kFailed;
  const auto create = D2xxFunction<CreateDeviceInfoList>(*library, "FT_CreateDeviceInfoList");
  const auto get = D2xxFunction<GetDeviceInfoList>(*library, "FT_GetDeviceInfoList");

  uint32_t count = 0;
  if (const uint32_t status = create(&count); status != kFtOkStatus) {
    error = Format("the vendor's driver cannot list the adapters (status %u)", status);
    return AdapterListing::kFailed;
  }
  if (count == 0) return AdapterListing::kNoAdapters;
  std::vector<DeviceInfoNode> nodes(count);
  if (const uint32_t status = get(nodes.data(), &count); status != kFtOkStatus) {
    error = Format("the vendor's driver cannot list the adapters (status %u)", status);
    return AdapterListing::kFailed;
  }
  // The list was made by the first call; the second never reports more.
  nodes.resize(std::min<size_t>(count, nodes.size()));
  if (nodes.empty()) return AdapterListing::kNoAdapters;

  bool anyReadable = false;
  for (const DeviceInfoNode& node : nodes) {
    UsbAdapterInfo info;
    info.vendorId = static_cast<uint16_t>(node.id >> 16);
    info.productId = static_cast<uint16_t>(node.id & 0xFFFF);
    info.accessible = (node.flags & kFlagOpened) == 0;
    if (info.accessible) {
      info.serial = Text(node.serialNumber);
      info.description = Text(node.description);
      anyReadable = true;
    }
    adapters.push_back(info);
  }
  return anyReadable ? AdapterListing::kFound : AdapterListing::kAccessDenied;
}

std::string D2xxVersion(const std::vector<std::string>& paths, std::string& error) {
  const std::unique_ptr<DriverLibrary> library =
      LoadD2xxLibrary(paths, {"FT_GetLibraryVersion"}, error);
  if (!library) return "";
  uint32_t version = 0;
  if (D2xxFunction<GetLibraryVersion>(*library, "FT_GetLibraryVersion")(&version) != kFtOkStatus) {
    error = "the vendor's driver does not say its version";
    return "";
  }
  // Three bytes of two hexadecimal digits each: 0x00030216 is 3.02.16.
  return Format("%X.%02X.%02X", (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF);
}

}  // namespace tolvik
