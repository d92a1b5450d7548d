/*
 * Works out what the reporting may assume about standard error: whether it is a terminal, whether
 * it may be coloured, whether it is dumb, and its width and height. DetectTerminal gathers the
 * process facts and hands NO_COLOR and TERM to TerminalTraitsFor. FollowResize later refreshes the
 * size by comparing a resize count with the one last seen.
 */
#include "report/Terminal.h"

#include <cstdlib>
#include <cstring>

#include "platform/TerminalFacts.h"
#include "platform/TerminalSize.h"

namespace tolvik {

TerminalTraits TerminalTraitsFor(bool stderrIsTerminal, const char* noColor, const char* term) {
  TerminalTraits traits;
  traits.stderrIsTerminal = stderrIsTerminal;
  // A NO_COLOR that is set but empty does not refuse colour.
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
  // A size of zero or less keeps the value held before.
  if (const int columns = StderrTerminalColumns(); columns > 0) traits.columns = columns;
  if (const int lines = StderrTerminalLines(); lines > 0) traits.lines = lines;
  return true;
}

namespace {

constexpr int kDefaultColumns = 80;

}  // namespace

TerminalTraits DetectTerminal() {
  const TerminalFacts facts = DetectTerminalFacts();
  TerminalTraits traits =
      TerminalTraitsFor(facts.stderrIsTerminal, std::getenv("NO_COLOR"), std::getenv("TERM"));
  // Off a terminal, columns stays at its default of 80 and lines at 0.
  if (traits.stderrIsTerminal) {
    traits.stdoutElsewhere = !facts.stdoutOnSameTerminal;
    // Resizes from here on are followed.
    TerminalResizes();
    traits.columns = facts.columns;
    if (traits.columns <= 0) {
      const char* columns = std::getenv("COLUMNS");
      // atoi gives 0 for a value that is not a number, so COLUMNS=abc falls through to the
      // 80-column default.
      traits.columns = columns ? std::atoi(columns) : 0;
    }
    if (traits.columns <= 0) traits.columns = kDefaultColumns;
    traits.lines = StderrTerminalLines();
  }
  return traits;
}

}  // namespace tolvik
