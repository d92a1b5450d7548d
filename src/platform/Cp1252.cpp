/*
 * Converts text between Windows-1252 and UTF-8, one character at a time. Bytes below 0x80 and from
 * 0xA0 up equal their code points, while bytes 0x80..0x9F are looked up in kHighControls, in both
 * directions. The round trip can lose a byte: an unassigned byte becomes U+FFFD, which comes back
 * as '?'.
 */
#include "platform/Cp1252.h"

#include <cstdint>

namespace tolvik {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes at most suffice, as CodePointOf never returns above 0xFFFD: 0xB4 gives C2 B4, and
// 0xFFFD gives EF BF BD.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

uint32_t CodePointOf(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) {
    const uint16_t cp = kHighControls[byte - 0x80];
    return cp ? cp : 0xFFFD;
  }
  return byte;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 8);
  for (char c : cp1252) AppendUtf8(out, CodePointOf(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToCp1252(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = 0;
    size_t extra = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07;
      extra = 3;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // With extra 2 and i two bytes before the end, only two of the three bytes exist, so one '?'
    // ends the output.
    if (extra && i + extra >= utf8.size()) {  // sequence cut off at the end
      out += '?';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k <= extra; ++k) {
      const uint8_t cont = static_cast<uint8_t>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    // A bad continuation byte skips only the lead, so the next byte is read afresh.
    i += ok ? extra + 1 : 1;
    if (!ok) {
      out += '?';
      continue;
    }
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // Code points above 0xFF, and those in 0x80..0x9F, map back only if a table entry holds them;
    // otherwise they become '?'.
    char mapped = '?';
    for (int k = 0; k < 32; ++k) {
      if (kHighControls[k] == cp && cp != 0) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}

}  // namespace tolvik
