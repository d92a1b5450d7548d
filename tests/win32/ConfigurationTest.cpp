// The Configuration dialog built from its table, run modally over the main window:
// what is checked there on OK reaches the status bar and the settings file under
// %APPDATA%, and the next window reads it back; Cancel keeps what was there.
#include <functional>
#include <string>
#include <utility>

#include "Win32Fixture.h"
#include "platform/WideText.h"
#include "settings/ConfigView.h"

namespace tolvik::win32_testing {
namespace {

constexpr const char* kMassEraseOn = " MassErase ";
constexpr const char* kMassEraseOff = "  no MassErase";

// What to do once the modal dialog's own loop runs: a timer of this thread fires there.
std::function<void(HWND dialog)> actInDialog;
HWND mainWindow = nullptr;

BOOL CALLBACK FindOtherDialog(HWND window, LPARAM found) {
  auto* result = reinterpret_cast<std::pair<HWND, HWND>*>(found);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (window != result->first && IsWindowVisible(window) && std::wstring(className) == L"#32770") {
    result->second = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK ActInOpenDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // The main window is disabled while its modal dialog runs; the dialog is the other
  // one this thread shows.
  std::pair<HWND, HWND> found{mainWindow, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindOtherDialog, reinterpret_cast<LPARAM>(&found));
  ASSERT_NE(found.second, nullptr) << "no dialog opened";
  actInDialog(found.second);
}

void WhenDialogOpens(std::function<void(HWND)> act) {
  actInDialog = std::move(act);
  SetTimer(nullptr, 0, 0, ActInOpenDialog);
}

std::string PaneText(MainDialog& window, int pane) {
  return Utf8FromWide(window.Status().PaneText(pane));
}

TEST_F(Win32WindowTest, ConfigurationOkIsSavedAndReadBackCancelKeeps) {
  WriteSettings(ExampleFile(kI2cVariant), kI2cVariant);
  MainDialog& window = OpenWindow(kI2cVariant);
  mainWindow = window.Handle();
  ASSERT_EQ(PaneText(window, 0), kMassEraseOff);
  bool wasShown = false;
  WhenDialogOpens([&](HWND dialog) {
    wasShown = IsDlgButtonChecked(dialog, kIdVerifyBox) == BST_CHECKED;
    CheckDlgButton(dialog, kIdMassEraseBox, BST_CHECKED);
    SendMessageW(GetDlgItem(dialog, kIdConfigOk), BM_CLICK, 0, 0);
  });
  Click(kIdConfigure);
  EXPECT_TRUE(wasShown);  // the dialog showed the settings it was opened with
  EXPECT_EQ(PaneText(window, 0), kMassEraseOn);
  EXPECT_TRUE(IsWindowEnabled(window.Handle()));  // the owner is given back

  // Cancel leaves everything as it was.
  WhenDialogOpens([](HWND dialog) {
    CheckDlgButton(dialog, kIdMassEraseBox, BST_UNCHECKED);
    SendMessageW(GetDlgItem(dialog, kIdConfigCancel), BM_CLICK, 0, 0);
  });
  Click(kIdConfigure);
  EXPECT_EQ(PaneText(window, 0), kMassEraseOn);

  CloseWindow();
  MainDialog& next = OpenWindow(kI2cVariant);
  EXPECT_EQ(PaneText(next, 0), kMassEraseOn);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace tolvik::win32_testing
