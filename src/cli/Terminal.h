#pragma once

namespace tolvik {

// What the command line may assume about the terminal it reports to. Decided once
// at start-up from the process, so that tests can hand in either kind.
struct TerminalTraits {
  // Standard error is a terminal: progress redraws one line in place. Otherwise it
  // prints whole lines only, so a log file stays readable.
  bool stderrIsTerminal = false;
  // The result line may be coloured.
  bool colour = false;
};

// Colour only on a terminal, and never when NO_COLOR is set to a non-empty value
// or the terminal calls itself "dumb". `noColor` and `term` may be null (unset).
TerminalTraits TerminalTraitsFor(bool stderrIsTerminal, const char* noColor, const char* term);

// The traits of this process: isatty on standard error, NO_COLOR and TERM.
TerminalTraits DetectTerminal();

}  // namespace tolvik
