#pragma once
#include <QDialog>

#include "qt/DialogTemplate.h"
#include "qt/WindowHooks.h"
#include "settings/ConfigView.h"

namespace tolvik {

// The Configuration dialog's widgets. The dialog's logic (ConfigDialog) fills them,
// reads them on OK and decides when the dialog ends.
class ConfigWindow final : public QDialog, public ConfigView {
 public:
  ConfigWindow(QWidget* parent, const WindowHooks& hooks);

  QWidget* Control(int id) const { return controls_.Find(id); }
  const DialogControls& Controls() const { return controls_; }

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

 protected:
  // OK and Enter go to the logic's OK, Cancel, Escape and the close box to its
  // Cancel; only the logic ends the dialog.
  void accept() override;
  void reject() override;

 private:
  void ConnectButtons();

  const WindowHooks& hooks_;
  DialogControls controls_;
  ConfigDialog* dialog_ = nullptr;
};

}  // namespace tolvik
