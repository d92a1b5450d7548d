// The console's width and its resizes on Windows. No signal tells of a resize (the
// console reports it only to a reader of its input, which tolvik is not), so the
// width is looked at whenever the resizes are asked for and a change counts as one.
#include <windows.h>

#include <atomic>

#include "platform/TerminalSize.h"

namespace tolvik {

int StderrTerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &screen)) return 0;
  const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  return columns > 0 ? columns : 0;
}

int StderrTerminalLines() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &screen)) return 0;
  const int lines = screen.srWindow.Bottom - screen.srWindow.Top + 1;
  return lines > 0 ? lines : 0;
}

unsigned TerminalResizes() {
  static std::atomic<int> lastColumns{StderrTerminalColumns()};
  static std::atomic<unsigned> resizes{0};
  const int columns = StderrTerminalColumns();
  if (lastColumns.exchange(columns) != columns) resizes.fetch_add(1);
  return resizes.load();
}

}  // namespace tolvik
