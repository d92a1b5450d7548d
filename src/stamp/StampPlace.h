#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tolvik {

// The most bytes a stamp takes: a serial number, a MAC address or a key index all
// fit, and one slot of the record table holds them.
inline constexpr uint32_t kStampMostBytes = 16;

// How a value is written into its bytes.
enum class StampForm {
  kLittleEndian,  // the number, least significant byte at the address
  kBigEndian,     // the number, most significant byte at the address
  kText,          // the number in decimal ASCII digits, zero-padded to the size
};

// Where each board's own value goes in the image, and in what form (--stamp
// ADDR:SIZE, --stamp-order, --stamp-format).
struct StampPlace {
  uint32_t address = 0;
  uint32_t size = 0;
  StampForm form = StampForm::kLittleEndian;
};

// "ADDR:SIZE": ADDR in hexadecimal with 0x or in decimal, SIZE 1 to 16. nullopt
// with `error` (UTF-8, for the command line) when it is anything else.
std::optional<StampPlace> ParseStampPlace(const std::string& text, std::string& error);

}  // namespace tolvik
