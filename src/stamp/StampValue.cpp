/*
 * Reads a board value as a decimal number or colon-separated hexadecimal bytes. StampBytes lays
 * that value out at a StampPlace as little-endian, big-endian or zero-padded decimal digits.
 * StampText renders the value for logs: the padded digits when the text form fits, otherwise the
 * plain number or the bytes.
 */
#include "stamp/StampValue.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/Format.h"

namespace tolvik {

namespace {

// A uint64_t has this many bytes; place bytes beyond them stay zero.
constexpr uint32_t kNumberBytes = 8;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each byte is two hex digits followed by a colon, so the index steps by 3. "00:1A" gives {0x00,
// 0x1A}. "1A:" (trailing colon), "1A2" (no colon) and "1" (lone digit) are refused. Empty text
// gives an empty vector, which the caller rejects.
std::optional<std::vector<uint8_t>> HexPairs(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 3) {
    if (i + 2 > text.size()) return std::nullopt;
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    if (i + 2 < text.size() && text[i + 2] != ':') return std::nullopt;
    if (i + 2 == text.size() - 1) return std::nullopt;  // a colon at the end
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

// This is only called with fewer than 20 digits, so 10^19 at most, which still fits in 64 bits.
uint64_t PowerOfTen(uint32_t digits) {
  uint64_t power = 1;
  for (uint32_t i = 0; i < digits; ++i) power *= 10;
  return power;
}

}  // namespace

std::optional<StampValue> ParseStampValue(const std::string& text, std::string& error) {
  // Any colon selects the byte form; such a value carries no number.
  if (text.find(':') != std::string::npos) {
    std::optional<std::vector<uint8_t>> bytes = HexPairs(text);
    if (!bytes || bytes->empty()) {
      error = Format("\"%s\" is no value: hexadecimal bytes are written as 00:1A:2B", text.c_str());
      return std::nullopt;
    }
    return StampValue{std::nullopt, std::move(*bytes)};
  }
  // Only all-digit text reaches strtoull. A 20-digit value above 2^64-1 still fails through
  // ERANGE.
  bool digits = !text.empty();
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  char* end = nullptr;
  errno = 0;
  const unsigned long long number = digits ? std::strtoull(text.c_str(), &end, 10) : 0;
  if (!digits || errno != 0 || *end != '\0') {
    error = Format("\"%s\" is no value: a decimal number or hexadecimal bytes (00:1A:2B)",
                   text.c_str());
    return std::nullopt;
  }
  return StampValue{number, {}};
}

std::optional<std::vector<uint8_t>> StampBytes(const StampPlace& place, const StampValue& value,
                                               std::string& error) {
  // Bytes must match the stamp size exactly, and they have no digit form.
  if (!value.number) {
    if (place.form == StampForm::kText) {
      error = "hexadecimal bytes cannot be written as decimal text (--stamp-format text)";
      return std::nullopt;
    }
    if (value.bytes.size() != place.size) {
      error = Format("%u bytes where the stamp takes %u", static_cast<unsigned>(value.bytes.size()),
                     place.size);
      return std::nullopt;
    }
    return value.bytes;
  }
  const uint64_t number = *value.number;
  std::vector<uint8_t> bytes(place.size, 0);
  if (place.form == StampForm::kText) {
    // 20 digits hold any 64-bit number; a wider text only adds leading zeros.
    if (place.size < 20 && number >= PowerOfTen(place.size)) {
      error = Format("%llu has more than %u digits", static_cast<unsigned long long>(number),
                     place.size);
      return std::nullopt;
    }
    uint64_t rest = number;
    // Digits are filled from the last byte backwards, so 42 at size 4 becomes "0042", and 12345 at
    // size 4 was refused above.
    for (uint32_t i = place.size; i-- > 0;) {
      bytes[i] = static_cast<uint8_t>('0' + rest % 10);
      rest /= 10;
    }
    return bytes;
  }
  // The shift is only taken below 8 bytes, because shifting a 64-bit value by 64 or more is
  // undefined. With size 2, 70000 >> 16 is 1 and is refused, while 65535 fits.
  if (place.size < kNumberBytes && number >> (8 * place.size) != 0) {
    error = Format("%llu does not fit in %u bytes", static_cast<unsigned long long>(number),
                   place.size);
    return std::nullopt;
  }
  // For size 4, 0x01020304 becomes 04 03 02 01 little-endian or 01 02 03 04 big-endian. At size 16
  // only 8 bytes are written.
  for (uint32_t i = 0; i < place.size && i < kNumberBytes; ++i) {
    const uint8_t byte = static_cast<uint8_t>(number >> (8 * i));
    bytes[place.form == StampForm::kLittleEndian ? i : place.size - 1 - i] = byte;
  }
  return bytes;
}

std::string StampText(const StampPlace& place, const StampValue& value) {
  if (!value.number) {
    std::string text;
    // Output is always uppercase, so {0x00, 0x1a} shows as "00:1A" whatever case was typed.
    for (uint8_t b : value.bytes) text += Format(text.empty() ? "%02X" : ":%02X", b);
    return text;
  }
  if (place.form == StampForm::kText) {
    std::string error;
    // If the number has too many digits for the text form, this falls through to the plain
    // decimal.
    if (const auto bytes = StampBytes(place, value, error)) return {bytes->begin(), bytes->end()};
  }
  return Format("%llu", static_cast<unsigned long long>(*value.number));
}

}  // namespace tolvik
