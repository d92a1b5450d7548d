/*
 * Decides whether stderr output may use colour. It does so only when stderr is a terminal,
 * NO_COLOR is unset or empty, and TERM is not "dumb". DetectTerminal reads the process's stderr
 * and environment and passes them to TerminalTraitsFor.
 */
#include "cli/Terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tolvik {

TerminalTraits TerminalTraitsFor(bool stderrIsTerminal, const char* noColor, const char* term) {
  TerminalTraits traits;
  traits.stderrIsTerminal = stderrIsTerminal;
  // A NO_COLOR that is set but empty does not refuse colour.
  const bool colourRefused = noColor != nullptr && noColor[0] != '\0';
  const bool dumbTerminal = term != nullptr && std::strcmp(term, "dumb") == 0;
  traits.colour = stderrIsTerminal && !colourRefused && !dumbTerminal;
  return traits;
}

TerminalTraits DetectTerminal() {
  return TerminalTraitsFor(isatty(STDERR_FILENO) == 1, std::getenv("NO_COLOR"),
                           std::getenv("TERM"));
}

}  // namespace tolvik
