#include "report/Terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tolvik {

TerminalTraits TerminalTraitsFor(bool stderrIsTerminal, const char* noColor, const char* term) {
  TerminalTraits traits;
  traits.stderrIsTerminal = stderrIsTerminal;
  const bool colourRefused = noColor != nullptr && noColor[0] != '\0';
  const bool dumbTerminal = term != nullptr && std::strcmp(term, "dumb") == 0;
  traits.colour = stderrIsTerminal && !colourRefused && !dumbTerminal;
  return traits;
}

namespace {

constexpr int kDefaultColumns = 80;

// Standard output is the very terminal standard error is.
bool StdoutOnTerminalOfStderr() {
  struct stat out {};
  struct stat err {};
  return isatty(STDOUT_FILENO) == 1 && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    const int value = std::atoi(columns);
    if (value > 0) return value;
  }
  return kDefaultColumns;
}

}  // namespace

TerminalTraits DetectTerminal() {
  TerminalTraits traits =
      TerminalTraitsFor(isatty(STDERR_FILENO) == 1, std::getenv("NO_COLOR"), std::getenv("TERM"));
  if (traits.stderrIsTerminal) {
    traits.stdoutElsewhere = !StdoutOnTerminalOfStderr();
    traits.columns = TerminalColumns();
  }
  return traits;
}

}  // namespace tolvik
