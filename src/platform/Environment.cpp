/*
 * Reads an environment variable and treats an empty value as unset, so callers test only for
 * nullopt.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace tolvik {

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace tolvik
