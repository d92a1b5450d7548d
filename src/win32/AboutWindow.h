#pragma once
#include <windows.h>

#include "settings/AboutView.h"

namespace tolvik {

// The About box, built from its table: the program icon, the version line and,
// after a successful Start, the dongle's firmware revision. Its logic
// (ShowAboutBox) fills and runs it.
class Win32AboutWindow final : public AboutView {
 public:
  explicit Win32AboutWindow(HWND owner);
  ~Win32AboutWindow() override;
  Win32AboutWindow(const Win32AboutWindow&) = delete;
  Win32AboutWindow& operator=(const Win32AboutWindow&) = delete;

  HWND Handle() const { return dialog_; }

  // AboutView
  void SetControlText(int id, const std::string& text) override;
  void ShowControl(int id, bool shown) override;
  void RunModal() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  HWND dialog_ = nullptr;
  bool ended_ = false;
};

}  // namespace tolvik
