/*
 * Turns a FileReadResult into a message that names the path through NameInMessage. kRead gives an
 * empty string, kTooLarge quotes the caller's limit, and kFailed, like any value outside the
 * cases, falls through to the general cannot-be-read text.
 */
#include "platform/RegularFile.h"

#include "platform/Format.h"
#include "platform/VisibleText.h"

namespace tolvik {

std::string DescribeFileRead(FileReadResult result, const std::string& path, size_t maxBytes) {
  switch (result) {
    case FileReadResult::kRead:
      return "";
    case FileReadResult::kMissing:
      return Format("%s: no such file", NameInMessage(path).c_str());
    case FileReadResult::kNotRegular:
      return Format("%s: not a regular file (a directory, device or pipe cannot be read)",
                    NameInMessage(path).c_str());
    case FileReadResult::kTooLarge:
      return Format("%s: larger than %zu bytes, too large to be read", NameInMessage(path).c_str(),
                    maxBytes);
    case FileReadResult::kFailed:
      break;
  }
  return Format("%s: cannot be read", NameInMessage(path).c_str());
}

}  // namespace tolvik
