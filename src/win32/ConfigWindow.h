#pragma once
#include <windows.h>

#include "settings/ConfigView.h"
#include "win32/Win32Hooks.h"

namespace tolvik {

// The Configuration dialog, built from its table. The dialog's logic (ConfigDialog)
// fills the controls, reads them on OK and decides when the dialog ends.
class Win32ConfigWindow final : public ConfigView {
 public:
  Win32ConfigWindow(HWND owner, const Win32Hooks& hooks);
  ~Win32ConfigWindow() override;
  Win32ConfigWindow(const Win32ConfigWindow&) = delete;
  Win32ConfigWindow& operator=(const Win32ConfigWindow&) = delete;

  HWND Handle() const { return dialog_; }

  // ConfigView
  int RunModal(ConfigDialog& dialog) override;
  void EndDialog(int result) override;
  void SetChecked(int id, bool checked) override;
  bool IsChecked(int id) const override;
  void SetRadioIndex(int index) override;
  int RadioIndex() const override;
  void ClearPortEntries() override;
  void AddPortEntry(const std::string& text) override;
  void SelectPortEntry(int index) override;
  int SelectedPortEntry() const override;
  void SetEditText(int id, const std::string& text) override;
  std::string EditText(int id) const override;
  void ShowControl(int id, bool shown) override;
  std::optional<std::string> ChooseOpenFile(const ConfigFileRequest& request) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // OK and Enter go to the logic's OK; Cancel, Escape and the close box to its
  // Cancel; the Browse buttons and F1 to theirs. Only the logic ends the dialog.
  INT_PTR HandleMessage(UINT message, WPARAM wParam);

  const Win32Hooks& hooks_;
  HWND dialog_ = nullptr;
  ConfigDialog* logic_ = nullptr;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace tolvik
