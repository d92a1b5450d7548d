/*
 * Turns the --stamp text ADDR:SIZE into a StampPlace, reading each side with WholeNumber; the form
 * keeps its little-endian default. For example, "0x7F00:4" gives address 0x7F00 and size 4.
 */
#include "stamp/StampPlace.h"

#include <cerrno>
#include <cstdlib>

#include "platform/Format.h"

namespace tolvik {

namespace {

// A whole number as written, or nothing: "0x" hexadecimal, else decimal.
std::optional<uint64_t> WholeNumber(const std::string& text) {
  // strtoull would skip leading blanks and accept a sign, turning "-1" into the largest value, so
  // only bare digits get through.
  if (text.empty() || text.find_first_of("+- \t") != std::string::npos) return std::nullopt;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  // ERANGE marks a value above 64 bits, and a non-NUL end marks leftover text such as "12g".
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

std::optional<StampPlace> ParseStampPlace(const std::string& text, std::string& error) {
  // Only the first colon splits, so "1:2:3" leaves "2:3" as the size, which WholeNumber rejects.
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    error = "--stamp takes ADDR:SIZE, e.g. 0x7F00:4";
    return std::nullopt;
  }
  const std::optional<uint64_t> address = WholeNumber(text.substr(0, colon));
  const std::optional<uint64_t> size = WholeNumber(text.substr(colon + 1));
  if (!address || *address > 0xFFFFFFFFu) {
    error = Format("--stamp: \"%s\" is no address", text.substr(0, colon).c_str());
    return std::nullopt;
  }
  // Zero is refused here, and so is anything above kStampMostBytes (16).
  if (!size || *size < 1 || *size > kStampMostBytes) {
    error = Format("--stamp: the size must be 1 to %u bytes", kStampMostBytes);
    return std::nullopt;
  }
  StampPlace place;
  place.address = static_cast<uint32_t>(*address);
  place.size = static_cast<uint32_t>(*size);
  return place;
}

}  // namespace tolvik
