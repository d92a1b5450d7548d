#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stamp/StampPlace.h"

namespace tolvik {

// One board's value: a number (from a counter, or a decimal line of a list), or
// bytes written as hexadecimal pairs with colons ("00:1A:2B:3C:4D:5E"), placed in
// the order written, first at the stamp's address.
struct StampValue {
  std::optional<uint64_t> number;
  std::vector<uint8_t> bytes;
};

// A value as a list line or --stamp-value writes it; nullopt with `error`.
std::optional<StampValue> ParseStampValue(const std::string& text, std::string& error);

// The bytes the value puts at the stamp's place, or nullopt with `error` when it
// does not fit there (a number too large for its bytes or digits, bytes of
// another count, bytes where digits were asked for).
std::optional<std::vector<uint8_t>> StampBytes(const StampPlace& place, const StampValue& value,
                                               std::string& error);

// The value as the board receives it, for the board log, the rows and the result:
// the digits of the text form, the decimal number of the others, or the bytes as
// they were written.
std::string StampText(const StampPlace& place, const StampValue& value);

}  // namespace tolvik
