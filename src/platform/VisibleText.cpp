#include "platform/VisibleText.h"

#include "platform/Format.h"

namespace tolvik {

namespace {

constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstNonControl = 0x20;
constexpr unsigned kFirstC1 = 0x80;
constexpr unsigned kLastC1 = 0x9F;

const char* Named(unsigned char c) {
  switch (c) {
    case 0x1B:
      return "\\e";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\v':
      return "\\v";
    case '\0':
      return "\\0";
    default:
      return nullptr;
  }
}

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no
// surrogates, at most U+10FFFF) and its code point; 0 when the bytes there are none.
size_t Utf8Sequence(std::string_view text, size_t at, unsigned& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  size_t length = 0;
  unsigned lowest = 0;
  // Lead bytes C0 and C1 could only give overlong forms, so they fall to the last branch. For "é",
  // C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, with length 2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
  }
  // Rejects overlong forms and code points past Unicode: E0 80 80 decodes to 0, which is below
  // 0x800, and F4 90 80 80 decodes to 0x110000.
  if (codePoint < lowest || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

std::string Visible(std::string_view text, bool keepLineFeeds) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' && keepLineFeeds) {
      shown += '\n';
      ++i;
    } else if (c < kFirstNonControl || c == kDelete) {
      const char* name = Named(c);
      shown += name ? std::string(name) : Format("\\x%02x", c);
      ++i;
    } else if (c < kFirstC1) {
      shown += static_cast<char>(c);
      ++i;
    } else {
      unsigned codePoint = 0;
      const size_t length = Utf8Sequence(text, i, codePoint);
      // Only the lead byte is escaped, so a valid sequence right after it is still shown as it is.
      if (length == 0) {
        shown += Format("\\x%02x", c);
        ++i;
      } else if (codePoint <= kLastC1) {
        shown += Format("\\u%04x", codePoint);
        i += length;
      } else {
        shown.append(text.substr(i, length));
        i += length;
      }
    }
  }
  return shown;
}

}  // namespace

std::string VisibleText(std::string_view utf8) { return Visible(utf8, false); }

std::string VisibleLines(std::string_view utf8) { return Visible(utf8, true); }

std::string NameInMessage(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (char c : name) {
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace tolvik
