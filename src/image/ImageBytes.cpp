#include "image/ImageBytes.h"

#include <algorithm>

#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "image/Targets.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// HEX lines address 64 KiB through their 16-bit field; a line never runs past it.
constexpr uint64_t kHexLineWindowBytes = 0x10000;
constexpr uint64_t kAddressSpaceBytes = uint64_t{1} << 32;
constexpr const char* kTextBeyondAddressSpace = "Data beyond the 32-bit address space";

// Where the I2C flash holds the bytes from `first` to `last`, or nothing when they
// do not all lie in one of its two windows; `outside` is then the first that does not.
bool I2cFlashOffset(uint64_t first, uint64_t last, uint64_t& offset, uint64_t& outside) {
  for (const uint64_t windowFirst :
       {uint64_t{kI2cTarget.flashFirst}, uint64_t{kI2cBusWindowFirst}}) {
    const uint64_t windowLast = windowFirst + kI2cTarget.flashLast - kI2cTarget.flashFirst;
    if (first < windowFirst || first > windowLast) continue;
    if (last > windowLast) {
      outside = windowLast + 1;
      return false;
    }
    offset = first - windowFirst;
    return true;
  }
  outside = first;
  return false;
}

std::string OutsideI2cFlashText(uint64_t address) {
  return Format(
      "Data at 0x%llX lie outside the flash (0x0000 to 0x%X, or 0x%X to 0x%X) \n "
      "Download aborted, please check the file's addresses",
      static_cast<unsigned long long>(address), kI2cTarget.flashLast, kI2cBusWindowFirst,
      kI2cBusWindowLast);
}

}  // namespace

int StoreImageBytes(uint64_t address, const uint8_t* data, size_t count, uint32_t line) {
  if (count == 0) return 1;
  if (address + count > kAddressSpaceBytes) {
    RefuseLoad(kTextBeyondAddressSpace, line);
    return 0;
  }
  // Keeping only the low 16 bits would lay data linked for RAM, or a base typed in
  // the wrong radix, silently over the flash.
  uint64_t start = address;
  if (projectState.linVariant == kI2cVariant) {
    uint64_t outside = 0;
    if (!I2cFlashOffset(address, address + count - 1, start, outside)) {
      RefuseLoad(OutsideI2cFlashText(outside), line);
      return 0;
    }
  }
  size_t done = 0;
  while (done < count) {
    const uint64_t here = start + done;
    const uint64_t toWindowEnd = kHexLineWindowBytes - here % kHexLineWindowBytes;
    const size_t chunk =
        static_cast<size_t>(std::min<uint64_t>({kHexRecordDataBytes, count - done, toWindowEnd}));
    if (!StoreRecordOfLine(static_cast<uint32_t>(here), static_cast<uint32_t>(chunk), data + done,
                           line)) {
      return 0;
    }
    done += chunk;
  }
  return 1;
}

}  // namespace tolvik
