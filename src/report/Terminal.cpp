#include "report/Terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/TerminalSize.h"

namespace tolvik {

TerminalTraits TerminalTraitsFor(bool stderrIsTerminal, const char* noColor, const char* term) {
  TerminalTraits traits;
  traits.stderrIsTerminal = stderrIsTerminal;
  const bool colourRefused = noColor != nullptr && noColor[0] != '\0';
  const bool dumbTerminal = term != nullptr && std::strcmp(term, "dumb") == 0;
  traits.colour = stderrIsTerminal && !colourRefused && !dumbTerminal;
  traits.dumb = dumbTerminal;
  return traits;
}

bool FollowResize(TerminalTraits& traits, unsigned& resizesSeen) {
  const unsigned resizes = TerminalResizes();
  if (!traits.stderrIsTerminal || resizes == resizesSeen) return false;
  resizesSeen = resizes;
  if (const int columns = StderrTerminalColumns(); columns > 0) traits.columns = columns;
  return true;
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
  if (const int columns = StderrTerminalColumns(); columns > 0) return columns;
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
    // Resizes from here on are followed.
    TerminalResizes();
    traits.columns = TerminalColumns();
  }
  return traits;
}

}  // namespace tolvik
