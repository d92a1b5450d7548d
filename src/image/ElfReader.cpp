/*
 * Loads an ELF firmware file into the record table. ReadFirmwareFile reads the whole file under
 * the ELF size limit. ReadElfSegments then parses its loadable segments, and each segment's bytes
 * are stored at its physical address. A parse failure becomes a load refusal whose text
 * RefusalText chooses.
 */
#include "image/ElfReader.h"

#include <vector>

#include "image/ElfSegments.h"
#include "image/FirmwareFile.h"
#include "image/HexReader.h"
#include "image/ImageBytes.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"

namespace tolvik {
namespace {

constexpr const char* kTextNotArm = "ELF-File is not 32-bit little-endian ARM";
constexpr const char* kTextNoLoadableData = "ELF-File has no loadable data";
constexpr const char* kTextSegmentUnreadable = "ELF-File segment cannot be read";
constexpr const char* kTextUnreadable = "ELF-File cannot be read";
constexpr const char* kTextTooLarge = "ELF-File too large";

// kRead never reaches this switch; it falls through with kUnreadable to the general unreadable
// text.
const char* RefusalText(ElfReadResult result) {
  switch (result) {
    case ElfReadResult::kNotArm:
      return kTextNotArm;
    case ElfReadResult::kSegmentUnreadable:
      return kTextSegmentUnreadable;
    case ElfReadResult::kNoLoadableData:
      return kTextNoLoadableData;
    case ElfReadResult::kRead:
    case ElfReadResult::kUnreadable:
      break;
  }
  return kTextUnreadable;
}

}  // namespace

int LoadElfFile(const std::string& path) {
  std::string file;
  if (!ReadFirmwareFile(path, kMaxElfFileBytes, file, kTextTooLarge)) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  std::vector<ElfSegment> segments;
  const ElfReadResult result = ReadElfSegments(bytes, file.size(), segments);
  if (result != ElfReadResult::kRead) {
    RefuseLoad(RefusalText(result));
    return 0;
  }
  // Segments arrive sorted by physical address, so stores run lowest address first; the first
  // store that fails ends the load with 0.
  for (const ElfSegment& segment : segments) {
    if (!StoreImageBytes(segment.physicalAddress, bytes + segment.fileOffset, segment.byteCount)) {
      return 0;
    }
  }
  return 1;
}

}  // namespace tolvik
