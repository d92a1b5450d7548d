#pragma once

// What the text readers of firmware files (Intel HEX, S-records) agree on about
// single characters, so that they cannot come to read one character two ways.

namespace tolvik {

// The value of one hexadecimal digit, either case; -1 for any other character.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A blank as the C locale has it: space, tab, line feed, vertical tab, form feed and
// carriage return.
inline bool IsAsciiBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace tolvik
