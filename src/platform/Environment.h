#pragma once
#include <optional>
#include <string>

namespace tolvik {

// The value of the environment variable `name`, when it is set and not empty: an
// empty variable means the same as an unset one, as shells make it easy to write.
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace tolvik
