#include "image/BinaryReader.h"

#include "image/FirmwareFile.h"
#include "image/ImageBytes.h"
#include "image/RecordTable.h"
#include "image/Targets.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Every slot but the terminator full: no binary larger than this can be stored.
constexpr size_t kMostTableBytes = (kHexRecordSlots - 1) * kHexRecordDataBytes;

// A raw binary too large for the table is larger than any flash: said so, with the
// size of the largest, not as a HEX file's count of records.
const std::string& BinaryTooLargeText() {
  static const std::string text =
      Format("Raw binary too large: the largest flash holds %u bytes", kLin5512Target.FlashBytes());
  return text;
}

}  // namespace

int LoadBinaryFile(const std::string& path, uint32_t base) {
  std::string bytes;
  if (!ReadFirmwareFile(path, kMostTableBytes, bytes, BinaryTooLargeText().c_str())) return 0;
  return StoreImageBytes(base, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace tolvik
