#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tolvik {

// The ADDRESS of `--base ADDRESS`, where a raw binary file begins: hex with "0x",
// else decimal; nothing when it is no address of 32 bits.
std::optional<uint32_t> ParseAddress(const std::string& text);

// What is wrong with FILE and its --base together, for stderr; nothing when they fit.
// The option is refused for a file that carries its own addresses (ELF, S-records,
// Intel HEX), so that it never silently means nothing. A raw binary without it is
// refused by the load, as the windows refuse it.
std::optional<std::string> BaseOptionMismatch(const std::string& file,
                                              const std::optional<uint32_t>& base);

}  // namespace tolvik
