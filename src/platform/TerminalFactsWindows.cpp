// The console of standard error on Windows.
#include <windows.h>

#include <cstdlib>

#include "platform/TerminalFacts.h"
#include "platform/TerminalSize.h"

namespace tolvik {

namespace {

// What the console was before, put back at exit: the code page and the modes are
// the console's, shared with the shell that started us.
struct ConsoleBefore {
  UINT outputCodePage = 0;
  HANDLE err = nullptr;
  DWORD errMode = 0;
  HANDLE out = nullptr;
  DWORD outMode = 0;
} before;

void PutConsoleBack() {
  if (before.outputCodePage != 0) SetConsoleOutputCP(before.outputCodePage);
  if (before.err) SetConsoleMode(before.err, before.errMode);
  if (before.out) SetConsoleMode(before.out, before.outMode);
}

bool ConsoleMode(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Turns the escape sequences on; false when this console cannot take them (before
// Windows 10).
bool TakeSequences(HANDLE handle, DWORD mode, HANDLE& saved, DWORD& savedMode) {
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  if (!SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  saved = handle;
  savedMode = mode;
  return true;
}

}  // namespace

TerminalFacts DetectTerminalFacts() {
  TerminalFacts facts;
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD errMode = 0;
  DWORD outMode = 0;
  const bool errConsole = ConsoleMode(err, errMode);
  const bool outConsole = ConsoleMode(out, outMode);
  if (!errConsole && !outConsole) return facts;

  // The texts are UTF-8; the console shows them as such only in that code page.
  static bool putBackAtExit = false;
  if (!putBackAtExit) {
    putBackAtExit = true;
    before.outputCodePage = GetConsoleOutputCP();
    std::atexit(PutConsoleBack);
  }
  SetConsoleOutputCP(CP_UTF8);
  if (outConsole) TakeSequences(out, outMode, before.out, before.outMode);
  if (!errConsole) return facts;
  facts.stderrIsTerminal = TakeSequences(err, errMode, before.err, before.errMode);
  // A process has one console: both streams on a console are on the same one.
  facts.stdoutOnSameTerminal = outConsole;
  facts.columns = StderrTerminalColumns();
  return facts;
}

}  // namespace tolvik
