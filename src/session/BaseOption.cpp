#include "session/BaseOption.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "image/FirmwareFormat.h"
#include "image/FirmwareSnapshot.h"
#include "image/LoadedFiles.h"
#include "platform/Utf8Path.h"

namespace tolvik {

std::optional<uint32_t> ParseAddress(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return {};
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  if (errno == ERANGE || value > UINT32_MAX) return {};
  return static_cast<uint32_t>(value);
}

std::optional<std::string> BaseOptionMismatch(const std::string& file,
                                              const std::optional<uint32_t>& base) {
  // A file that cannot be read is the load's to report.
  std::error_code error;
  if (!HeldFirmwareBytes(file) && !std::filesystem::is_regular_file(PathFromUtf8(file), error)) {
    return {};
  }
  // A binary without one is the load's to refuse, at the line that is not text.
  const FirmwareFormat format = DetectFirmwareFormat(file, base.has_value());
  if (format != FirmwareFormat::kBinary && base) {
    return std::string("--base is for a raw binary, and ") + FirmwareFileName(file) + " is " +
           FirmwareFormatName(format) + ", which carries its own addresses";
  }
  return {};
}

}  // namespace tolvik
