/*
 * Converts between the core's Windows-1252 text and the controls' UTF-16 by way of UTF-8; the
 * Visible forms pass the UTF-8 through VisibleText before widening.
 */
#include "win32/Win32Text.h"

#include "platform/Cp1252.h"
#include "platform/VisibleText.h"
#include "platform/WideText.h"

namespace tolvik {

std::wstring WideFromCp1252(const std::string& cp1252) {
  return WideFromUtf8(Cp1252ToUtf8(cp1252));
}

std::string Cp1252FromWide(const std::wstring& wide) { return Utf8ToCp1252(Utf8FromWide(wide)); }

std::wstring VisibleWideFromCp1252(const std::string& cp1252) {
  return WideFromUtf8(VisibleText(Cp1252ToUtf8(cp1252)));
}

std::wstring VisibleWideFromUtf8(const std::string& utf8) {
  return WideFromUtf8(VisibleText(utf8));
}

}  // namespace tolvik
