#include "image/BinaryReader.h"

#include "image/FirmwareFile.h"
#include "image/ImageBytes.h"
#include "image/RecordTable.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Every slot but the terminator full: no binary larger than this can be stored.
constexpr size_t kMostTableBytes = (kHexRecordSlots - 1) * kHexRecordDataBytes;

}  // namespace

int LoadBinaryFile(const std::string& path, uint32_t base) {
  std::string bytes;
  if (!ReadFirmwareFile(path, kMostTableBytes, bytes)) return 0;
  return StoreImageBytes(base, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace tolvik
