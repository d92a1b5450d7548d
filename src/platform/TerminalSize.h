#pragma once

namespace tolvik {

// The width of the terminal standard error goes to, in columns; 0 when it is no
// terminal or does not say.
int StderrTerminalColumns();
// Its height, in lines; 0 likewise.
int StderrTerminalLines();

// The resizes of the terminal (SIGWINCH; on Windows a change of the console's
// width) seen since the first call, which starts looking for them: a caller that keeps the count it
// last saw knows when to ask for the width again. Safe to call at any time; the count only grows.
unsigned TerminalResizes();

}  // namespace tolvik
