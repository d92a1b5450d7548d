#pragma once

namespace tolvik {

// What this process's standard error and output are connected to.
struct TerminalFacts {
  // Standard error is a terminal that takes the escape sequences of the progress
  // line and of colours.
  bool stderrIsTerminal = false;
  // Standard output is that very terminal.
  bool stdoutOnSameTerminal = false;
  // Its width in columns; 0 when it does not say.
  int columns = 0;
};

// Looks at the standard streams. On Windows a console is also made ready for the
// program's output for as long as it runs: UTF-8 text, and the virtual-terminal
// sequences turned on (a console that refuses them counts as no terminal, so the
// progress comes as plain lines). Both are put back at exit.
TerminalFacts DetectTerminalFacts();

}  // namespace tolvik
