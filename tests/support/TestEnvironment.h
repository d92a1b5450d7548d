#pragma once
// Environment variables a test sets for the code under test and puts back afterwards,
// the same way on Linux and on Windows.
#include <cstdlib>
#include <optional>
#include <string>

namespace tolvik::testing {

// Where the user's own settings live: $XDG_CONFIG_HOME on Linux, %APPDATA% on Windows.
#ifdef _WIN32
inline constexpr const char* kUserConfigVariable = "APPDATA";
#else
inline constexpr const char* kUserConfigVariable = "XDG_CONFIG_HOME";
#endif

inline void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");  // an empty value removes the variable there
#else
  unsetenv(name);
#endif
}

// Sets `name` for as long as it lives, then restores what was there before.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    SetEnvironment(name, value);
  }
  ~ScopedEnvironment() {
    if (old_) {
      SetEnvironment(name_, *old_);
    } else {
      UnsetEnvironment(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace tolvik::testing
