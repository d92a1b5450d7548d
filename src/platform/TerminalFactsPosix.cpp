// The terminal of standard error on Linux.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TerminalFacts.h"

namespace tolvik {

namespace {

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
  return 0;
}

}  // namespace

TerminalFacts DetectTerminalFacts() {
  TerminalFacts facts;
  facts.stderrIsTerminal = isatty(STDERR_FILENO) == 1;
  if (facts.stderrIsTerminal) {
    facts.stdoutOnSameTerminal = StdoutOnTerminalOfStderr();
    facts.columns = TerminalColumns();
  }
  return facts;
}

}  // namespace tolvik
