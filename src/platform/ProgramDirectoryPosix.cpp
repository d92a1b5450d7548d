// Where the program and its user's settings live, on Linux.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/ProgramDirectory.h"

namespace tolvik {

std::string ProgramDirectory() {
  std::vector<char> buffer(4096);
  // readlink writes no terminator, so only the returned length `n` is used; a failure or an empty
  // result gives "./".
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "./";
  std::string path(buffer.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  // The trailing slash is kept: /usr/bin/tolvik gives /usr/bin/.
  return path.substr(0, slash + 1);
}

std::string RunningProgramPath() { return "/proc/self/exe"; }

std::string UserConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME is taken, as the XDG base directory rules require; a relative
  // one falls back to HOME.
  if (xdg && *xdg == '/') return std::string(xdg) + "/tolvik/";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/tolvik/";
  return "./";
}

}  // namespace tolvik
