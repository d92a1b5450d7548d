#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DownloaderDialog.h"
#include "report/FlashPhase.h"
#include "state/DialogView.h"
#include "win32/StatusBar.h"
#include "win32/Win32Hooks.h"

namespace tolvik {

// The About item in the window's system menu: a command of its own below the
// system's range (0xF000 and up), with the low four bits clear as Windows requires.
inline constexpr UINT kAboutSystemCommand = 0x0010;

// The program's one window on Windows, a dialog built in memory from the main
// window's table: the HEX file, the log, the progress bar, the five main buttons,
// the CRC source box and the status bar. It shows what the window logic
// (DownloaderDialog) asks for and hands it the user's commands, as the Qt window
// does on Linux, line for line.
//
// While a command waits for the dongle the link pumps this window's messages, so it
// repaints and a close can arrive; the close is carried out once the command ends.
// Escape stops a running command at its next safe point. The About item and Save
// Log wait until no command runs: their modal loops would hold it up.
//
// The window is modeless: the program runs the message loop (RunMessageLoop), a
// test drives the window with messages in its own process.
class MainDialog final : public DialogView {
 public:
  MainDialog(uint8_t variant, Win32Hooks hooks);
  ~MainDialog() override;
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  HWND Handle() const { return dialog_; }
  HWND Control(int id) const { return GetDlgItem(dialog_, id); }
  DownloaderDialog& Logic() { return logic_; }
  StatusBar& Status() { return statusBar_; }
  Win32Hooks& Hooks() { return hooks_; }
  // The log's lines as the list box holds them.
  std::vector<std::wstring> LogLines() const;

  // Started with --simulate / --serial: the title says so (" - Simulator",
  // " - 90477968"), so two windows side by side can be told apart and a simulated
  // download is never taken for one on hardware.
  void MarkSimulator();
  void NameDongle(const std::string& serial);

  // Shows the window where it was last closed, with the focus on the next step.
  void Show();
  // Called once the window has closed (the program ends its message loop there).
  void SetClosedHandler(std::function<void()> handler) { closedHandler_ = std::move(handler); }
  bool Closed() const { return windowClosed_; }

  // The program's message loop until the window closes; returns WM_QUIT's code.
  int RunMessageLoop();
  // The keys the window answers before the dialog manager sees them: Escape while a
  // command runs stops it (idle, it closes the window as Exit does), and F1 opens
  // the help page. True when `message` was one of them and has been handled.
  bool TakeWindowKey(const MSG& message);

  // The Configure button, the About item, the log's menu and its items (the
  // context menu also lists the recent files).
  void RunConfiguration();
  void RunAboutBox();
  std::wstring LogText(bool selectedOnly) const;
  void CopyLog(bool selectedOnly);
  void SaveLog();
  // A file dropped on the window (WM_DROPFILES), as a path in UTF-8.
  bool DropFile(const std::string& path);

  // DialogView
  int AppendLog(const std::string& line) override;
  void SetLogTopIndex(int index) override;
  void ClearLog() override;
  void EnableControl(int id, bool enabled) override;
  void SetControlText(int id, const std::string& text) override;
  void SetWindowTitle(const std::string& title) override;
  void SetStatusPane(int pane, const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override;
  void Repaint() override;
  void PumpMessages() override;

 protected:
  void ShowProgress(int lower, int upper, int position) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND dialog);
  void OnCommand(int id, int notification);
  // Exit, Escape when idle, the close box and Alt+F4 all end here; the logic closes
  // the dongle first, or puts the close off while a command runs.
  void RequestWindowClose();
  void OnSize();
  void OnDrop(HDROP drop);
  void ShowContextMenu(POINT at);
  void AddSystemMenuItem();

  // Runs a command that disables the main buttons while it talks to the dongle;
  // the keys go to the log meanwhile (never on to Exit), and afterwards the focus
  // returns to `clickedId`, or to the next button of the road when that one is off.
  void RunCommand(int clickedId, FlashPhase firstPhase, const std::function<int()>& command);
  void LogFlashEnding(int result, uint32_t startMs);
  void AppendOwnLine(const std::string& utf8);
  void AddLogLine(const std::wstring& line);
  void FocusControl(HWND control);
  void RestorePlace();
  void ShowTitle();
  void WidenLogExtent(const std::wstring& line);
  void MeasureLogExtentAgain();

  Win32Hooks hooks_;
  HWND dialog_ = nullptr;
  std::vector<HWND> tableControls_;
  StatusBar statusBar_;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  DownloaderDialog logic_;
  std::function<void()> closedHandler_;
  bool windowClosed_ = false;
  bool simulator_ = false;
  std::wstring baseTitle_;
  std::wstring dongleName_;
  int logExtent_ = 0;
  std::optional<FlashPhase> phase_;
};

}  // namespace tolvik
