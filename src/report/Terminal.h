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
  // Standard output goes somewhere else than the terminal of standard error (a
  // file, `| tee log`, `| cat`): a bar redrawn in place would land in the middle of
  // log lines that arrive late, so progress prints whole lines instead.
  bool stdoutElsewhere = false;
  // Width of the terminal; the bar fits into it, down to 20 columns. It follows the
  // terminal when it is resized (see FollowResize).
  int columns = 80;
  // Height of the terminal in lines; 0 when unknown. Rows redrawn in place must fit
  // in it: the cursor cannot go up past the top of the screen.
  int lines = 0;
  // The terminal calls itself "dumb" (TERM=dumb): it knows the carriage return and
  // the line feed, and no cursor movement.
  bool dumb = false;

  // The progress bar is redrawn in place on one line. Not on a dumb terminal: a
  // serial console or an editor's shell buffer shows every carriage return's
  // redraw as a line of its own, so it gets whole lines, as a log file does.
  bool RedrawsInPlace() const { return stderrIsTerminal && !stdoutElsewhere && !dumb; }
  // Rows of several lines are redrawn in place, which takes cursor movements.
  bool MovesCursor() const { return stderrIsTerminal && !dumb; }
};

// Keeps `traits.columns` to the terminal's width when it has been resized since
// `resizesSeen` (which it updates); true when the width was asked for again.
bool FollowResize(TerminalTraits& traits, unsigned& resizesSeen);

// Colour only on a terminal, and never when NO_COLOR is set to a non-empty value
// or the terminal calls itself "dumb". `noColor` and `term` may be null (unset).
TerminalTraits TerminalTraitsFor(bool stderrIsTerminal, const char* noColor, const char* term);

// The traits of this process: whether standard error and output are terminals and
// the same one, its width (else COLUMNS), NO_COLOR and TERM.
TerminalTraits DetectTerminal();

}  // namespace tolvik
