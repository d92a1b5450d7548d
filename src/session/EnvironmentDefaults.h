#pragma once
#include <string>
#include <vector>

namespace CLI {
class Option;
}

namespace tolvik {

// Defaults a bench keeps in its environment, so that a station with one kind of
// dongle need not name it on every command. An option given on the command line
// wins over its variable.
inline constexpr const char* kVariantVariable = "TOLVIK_VARIANT";
inline constexpr const char* kSerialVariable = "TOLVIK_SERIAL";
inline constexpr const char* kBackendVariable = "TOLVIK_BACKEND";

// One option's default from its variable. A value the option would refuse is not
// used; it is reported, unless the option itself was given.
class EnvironmentDefault {
 public:
  // Reads `variable` into `value` when it is set and, when `allowed` is not empty,
  // one of those words. `option` is the one that overrides it; it must outlive this.
  void Take(const char* variable, std::string& value, const std::vector<std::string>& allowed,
            const CLI::Option* option);
  // What is wrong with the variable, for stderr; empty when nothing is, or when the
  // option was given after all.
  std::string Problem() const;
  // The variable supplied the value in use.
  bool Used() const;
  // The option itself was given.
  bool OptionGiven() const { return Overridden(); }

 private:
  bool Overridden() const;

  std::string problem_;
  bool used_ = false;
  const CLI::Option* option_ = nullptr;
};

// The sentence the help of an option ends with: "(default: i2c, or $TOLVIK_VARIANT)".
std::string DefaultWithVariable(const std::string& builtIn, const char* variable);

}  // namespace tolvik
