#include "image/FirmwareFile.h"

#include <algorithm>

#include "image/FirmwareSnapshot.h"
#include "image/HexReader.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "platform/RegularFile.h"

namespace tolvik {

bool ReadFirmwareHead(const std::string& path, size_t count, std::string& head) {
  head.clear();
  if (const std::string* held = HeldFirmwareBytes(path)) {
    head.assign(*held, 0, std::min(count, held->size()));
    return true;
  }
  return ReadRegularFileHead(path, count, head) == FileReadResult::kRead;
}

bool ReadFirmwareFile(const std::string& path, size_t maxBytes, std::string& bytes,
                      const char* tooLargeText) {
  // The bytes the command read once, whatever lies on the disk now.
  if (const std::string* held = HeldFirmwareBytes(path)) {
    if (held->size() > maxBytes) {
      RefuseLoad(tooLargeText != nullptr ? tooLargeText : kTextTableFull);
      return false;
    }
    bytes = *held;
    return true;
  }
  switch (ReadRegularFile(path, maxBytes, bytes)) {
    case FileReadResult::kRead:
      return true;
    case FileReadResult::kNotRegular:
      RefuseLoad(kTextNotRegularFile);
      return false;
    case FileReadResult::kTooLarge:
      RefuseLoad(tooLargeText != nullptr ? tooLargeText : kTextTableFull);
      return false;
    case FileReadResult::kMissing:
    case FileReadResult::kFailed:
      break;
  }
  // As for a HEX file: the table of the previous load stays, without its bytes.
  FailLoad(kTextFileOpenError, LastFileReadCause());
  return false;
}

}  // namespace tolvik
