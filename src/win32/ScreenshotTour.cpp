/*
 * Drives the main window through a scripted session, saving pictures of it and its dialogs plus
 * the log. The dialog hooks are replaced, so file prompts get fixed paths and a message box counts
 * as a failure. A modal dialog is reached by arming a zero-delay thread timer before opening it:
 * the timer fires inside the dialog's own loop, where the tour finds the dialog, pictures it and
 * clicks OK. Failures are printed and remembered while the tour goes on.
 */
#include "win32/ScreenshotTour.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/Environment.h"
#include "platform/WideText.h"
#include "settings/ConfigView.h"
#include "state/ProjectState.h"
#include "win32/MainDialog.h"
#include "win32/WindowPicture.h"

namespace tolvik {
namespace {

constexpr const char* kDirectoryVariable = "TOLVIK_SCREENSHOT_DIR";
constexpr const char* kHexFileVariable = "TOLVIK_SCREENSHOT_HEX";
constexpr int kIdDialogOk = 1;
// The X server under Wine paints a little after the window does.
constexpr DWORD kSettleMs = 300;
// With a null window, SetTimer ignores this id and returns one of its own, which the callback
// receives and kills.
constexpr UINT_PTR kTourTimer = 0x7017;

// What a timer does once a modal dialog's own loop runs.
std::function<void()> pendingInDialog;

// Kills its one-shot timer first, and the pending action is moved out and cleared before it runs,
// so a later tick finds nothing to run.
void CALLBACK RunPendingInDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (pendingInDialog) {
    std::function<void()> act = std::move(pendingInDialog);
    pendingInDialog = nullptr;
    act();
  }
}

// Runs `act` in the loop of the modal dialog that `open` opens.
void WhenDialogOpens(std::function<void()> act, const std::function<void()>& open) {
  pendingInDialog = std::move(act);
  // Armed before open(), which runs the dialog's loop; that loop dispatches the tick while the
  // dialog shows.
  SetTimer(nullptr, kTourTimer, 0, RunPendingInDialog);
  open();
}

// Lets the window and the screen catch up before a picture.
void Settle(HWND window) {
  // Repaints the window and all its children now, then keeps pumping messages for kSettleMs, 10 ms
  // at a time, so late paints land before the capture.
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  const DWORD until = GetTickCount() + kSettleMs;
  MSG message{};
  while (GetTickCount() < until) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The modal dialog this thread shows over `owner`. Found among the thread's windows,
// not as the active one: another program may hold the foreground meanwhile.
struct DialogSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindShownDialog(HWND window, LPARAM search) {
  auto* wanted = reinterpret_cast<DialogSearch*>(search);
  // Skips the owner itself and hidden windows; the first visible window owned by the main window
  // is taken, and FALSE stops the enumeration.
  if (window == wanted->owner || !IsWindowVisible(window)) return TRUE;
  if (GetWindow(window, GW_OWNER) != wanted->owner) return TRUE;
  wanted->found = window;
  return FALSE;
}

HWND ShownDialogOver(HWND owner) {
  DialogSearch search{owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class ScreenshotTour {
 public:
  ScreenshotTour(MainDialog& window, std::string program, std::string directory,
                 std::string hexFile)
      : window_(window),
        program_(std::move(program)),
        directory_(std::move(directory)),
        hexFile_(std::move(hexFile)) {}

  int Run() {
    Win32Hooks& hooks = window_.Hooks();
    // No box may block the unattended tour: its text goes to stderr and the run's status becomes
    // 1.
    hooks.messageBox = [this](HWND, const std::wstring&, const std::wstring& text) {
      Fail(("message box: " + Utf8FromWide(text)).c_str());
    };
    // Browse gets the TOLVIK_SCREENSHOT_HEX file, which is an empty path when that variable is
    // unset.
    hooks.chooseOpenFile = [this](HWND, const FileChooserRequest&) {
      return std::optional<std::string>(hexFile_);
    };
    hooks.chooseSaveFile = [this](HWND, const std::wstring&, const std::string&) {
      return std::optional<std::string>(PathOf("log", "txt"));
    };
    Settle(window_.Handle());
    WhenDialogOpens([this] { PictureConfiguration(); }, [this] { window_.RunConfiguration(); });
    for (int id : {kIdBrowse, kIdStart, kIdFlash, kIdRun}) Click(window_.Handle(), id);
    Picture(window_.Handle(), "main");
    WhenDialogOpens([this] { PictureAbout(); }, [this] { window_.RunAboutBox(); });
    window_.SaveLog();
    // Save Log goes through the chooseSaveFile hook, so the file must now exist at the
    // <program>-log.txt path; otherwise the tour fails.
    if (GetFileAttributesW(WideFromUtf8(PathOf("log", "txt")).c_str()) == INVALID_FILE_ATTRIBUTES) {
      Fail("the log was not saved");
    }
    return failed_ ? 1 : 0;
  }

 private:
  void PictureConfiguration() {
    HWND config = ShownDialogOver(window_.Handle());
    if (config == nullptr) return Fail("the Configuration dialog did not open");
    // The LIN build's dialog gets its CRC-calculated button clicked; the other has its program and
    // verify boxes ticked.
    if (projectState.linVariant == kLinVariant) {
      Click(config, kIdCrcCalculatedButton);
    } else {
      for (int id : {kIdProgramBox, kIdVerifyBox}) CheckDlgButton(config, id, BST_CHECKED);
    }
    Picture(config, "configuration");
    // OK ends the dialog, and open() then returns to Run.
    Click(config, kIdDialogOk);
  }

  void PictureAbout() {
    HWND about = ShownDialogOver(window_.Handle());
    if (about == nullptr) return Fail("the About box did not open");
    Picture(about, "about");
    Click(about, kIdDialogOk);
  }

  // For directory C:\shots, program dormex and what "main": C:\shots\dormex-main.bmp.
  std::string PathOf(const char* what, const char* extension) const {
    return directory_ + "\\" + program_ + "-" + what + "." + extension;
  }

  void Picture(HWND window, const char* what) {
    Settle(window);
    const std::string path = PathOf(what, "bmp");
    if (!SaveWindowPicture(window, path)) Fail(("cannot write " + path).c_str());
  }

  // Does not stop the tour: later steps still run, and Run returns 1.
  void Fail(const char* why) {
    std::fprintf(stderr, "%s: screenshots: %s\n", program_.c_str(), why);
    failed_ = true;
  }

  MainDialog& window_;
  std::string program_;
  std::string directory_;
  std::string hexFile_;
  bool failed_ = false;
};

}  // namespace

// Asked only when the directory variable is set and non-empty.
bool ScreenshotTourAsked() { return !EnvironmentValue(kDirectoryVariable).value_or("").empty(); }

int RunScreenshotTour(MainDialog& window, const std::string& program) {
  ScreenshotTour tour(window, program, EnvironmentValue(kDirectoryVariable).value_or(""),
                      EnvironmentValue(kHexFileVariable).value_or(""));
  return tour.Run();
}

}  // namespace tolvik
