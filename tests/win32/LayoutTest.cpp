// The main window laid out from the dialog table: a larger window gives its room to
// the log, what lies below the log moves down and what lies right of it moves
// right; it is never made smaller than the table's size.
#include "Win32Fixture.h"

namespace tolvik::win32_testing {
namespace {

RECT PlaceInWindow(HWND window, HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

TEST_F(Win32WindowTest, ALargerWindowGivesItsRoomToTheLog) {
  MainDialog& window = OpenWindow(kI2cVariant);
  HWND dialog = window.Handle();
  RECT frame{};
  GetWindowRect(dialog, &frame);
  const RECT logBefore = PlaceInWindow(dialog, window.Control(kIdLog));
  const RECT exitBefore = PlaceInWindow(dialog, window.Control(kIdExit));
  const RECT startBefore = PlaceInWindow(dialog, window.Control(kIdStart));
  const RECT browseBefore = PlaceInWindow(dialog, window.Control(kIdBrowse));

  constexpr int kWider = 120;
  constexpr int kTaller = 80;
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + kWider,
               frame.bottom - frame.top + kTaller, SWP_NOMOVE | SWP_NOZORDER);
  const RECT log = PlaceInWindow(dialog, window.Control(kIdLog));
  EXPECT_EQ(log.left, logBefore.left);
  EXPECT_EQ(log.right - log.left, logBefore.right - logBefore.left + kWider);
  EXPECT_EQ(log.bottom - log.top, logBefore.bottom - logBefore.top + kTaller);
  const RECT exit = PlaceInWindow(dialog, window.Control(kIdExit));
  EXPECT_EQ(exit.left, exitBefore.left + kWider);
  EXPECT_EQ(exit.top, exitBefore.top + kTaller);
  const RECT start = PlaceInWindow(dialog, window.Control(kIdStart));
  EXPECT_EQ(start.left, startBefore.left);
  EXPECT_EQ(start.top, startBefore.top + kTaller);
  const RECT browse = PlaceInWindow(dialog, window.Control(kIdBrowse));
  EXPECT_EQ(browse.left, browseBefore.left + kWider);
  EXPECT_EQ(browse.top, browseBefore.top);

  // Smaller than the table's size it does not go.
  SetWindowPos(dialog, nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER);
  RECT shrunk{};
  GetWindowRect(dialog, &shrunk);
  EXPECT_EQ(shrunk.right - shrunk.left, frame.right - frame.left);
  EXPECT_EQ(shrunk.bottom - shrunk.top, frame.bottom - frame.top);
}

}  // namespace
}  // namespace tolvik::win32_testing
