#pragma once
// Windows only: tolvik keeps paths and texts as UTF-8 strings, and the Windows
// calls take and give UTF-16. The conversion happens here, at the call.
#include <string>

namespace tolvik {

// UTF-8 to UTF-16 and back. A malformed sequence becomes U+FFFD rather than
// ending the text.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

// The system's own words for an error code of GetLastError, in UTF-8 and without
// the trailing line break ("The system cannot find the file specified.").
std::string WindowsErrorText(unsigned long code);

}  // namespace tolvik
