#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tolvik {

// `--base ADDRESS` of info, plan and flash: where a raw binary file begins. Hex
// with "0x", else decimal.
void AddBaseOption(CLI::App& command, std::optional<uint32_t>& base);

// What is wrong with FILE and --base together, for stderr; nothing when they fit.
// The option is refused for a file that carries its own addresses (ELF, S-records,
// Intel HEX), so that it never silently means nothing. A raw binary without it is
// refused by the load, as the windows refuse it.
std::optional<std::string> BaseOptionMismatch(const std::string& file,
                                              const std::optional<uint32_t>& base);

}  // namespace tolvik
