/*
 * Fills an option's default from an environment variable and checks it against the allowed words.
 * After the command line is parsed, it answers whether the option itself overrode the variable.
 */
#include "session/EnvironmentDefaults.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "platform/Environment.h"

namespace tolvik {

void EnvironmentDefault::Take(const char* variable, std::string& value,
                              const std::vector<std::string>& allowed,
                              const CLI::Option* option) {
  // Kept even when the variable is unset, so Overridden can consult the option after the parse.
  option_ = option;
  const std::optional<std::string> given = EnvironmentValue(variable);
  if (!given) return;
  if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), *given) == allowed.end()) {
    std::string words;
    for (size_t i = 0; i < allowed.size(); ++i) {
      // Allowed words {"a", "b", "c"} give "a, b or c", and two words give "a or b".
      words += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + allowed[i];
    }
    // A refused value leaves `value` as it was and Used false. `option` must not be null here,
    // because its name goes into the message.
    problem_ = std::string(variable) + " is \"" + *given + "\"; it may be " + words +
               " (or give " + option->get_name() + ")";
    return;
  }
  value = *given;
  used_ = true;
}

bool EnvironmentDefault::Overridden() const { return option_ && option_->count() > 0; }

std::string EnvironmentDefault::Problem() const {
  return Overridden() ? std::string() : problem_;
}

bool EnvironmentDefault::Used() const { return used_ && !Overridden(); }

std::string DefaultWithVariable(const std::string& builtIn, const char* variable) {
  return builtIn + ", or $" + variable;
}

}  // namespace tolvik
