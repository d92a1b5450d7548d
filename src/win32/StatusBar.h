#pragma once
#include <windows.h>

#include <string>

namespace tolvik {

// The seven-pane status bar along the bottom of the main window: flash options,
// port, mode, speed and CPU, and an eighth pane "Simulator" when the dongle is the
// simulator. Every pane but the seventh has its own width; the seventh takes what
// remains. A message of the window's own (a close put off, a stop on its way, the
// dongle being connected) covers the panes until it is cleared, as on Linux.
class StatusBar {
 public:
  StatusBar() = default;
  StatusBar(const StatusBar&) = delete;
  StatusBar& operator=(const StatusBar&) = delete;

  void Create(HWND parent);
  HWND Handle() const { return bar_; }

  void SetPaneText(int pane, const std::wstring& text);
  std::wstring PaneText(int pane) const;
  void AddSimulatorPane();

  void ShowMessage(const std::wstring& text);
  void ClearMessage();
  std::wstring Message() const { return message_; }

  // Along the parent's bottom edge, with the panes' widths for its DPI.
  void Place();

 private:
  HWND bar_ = nullptr;
  bool simulatorPane_ = false;
  std::wstring message_;
};

}  // namespace tolvik
