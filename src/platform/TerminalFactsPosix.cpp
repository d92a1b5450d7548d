// The terminal of standard error on Linux.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TerminalFacts.h"
#include "platform/TerminalSize.h"

namespace tolvik {

namespace {

// Standard output is the very terminal standard error is.
bool StdoutOnTerminalOfStderr() {
  struct stat out {};
  struct stat err {};
  return isatty(STDOUT_FILENO) == 1 && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

}  // namespace

TerminalFacts DetectTerminalFacts() {
  TerminalFacts facts;
  facts.stderrIsTerminal = isatty(STDERR_FILENO) == 1;
  if (facts.stderrIsTerminal) {
    facts.stdoutOnSameTerminal = StdoutOnTerminalOfStderr();
    facts.columns = StderrTerminalColumns();
  }
  return facts;
}

}  // namespace tolvik
