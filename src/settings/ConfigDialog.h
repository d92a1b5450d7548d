#pragma once
#include <string>

#include "settings/ConfigView.h"

namespace tolvik {

// Dialog results.
inline constexpr int kDialogResultOk = 1;
inline constexpr int kDialogResultCancel = 2;

// The Configuration dialog: flash options (I2C variant) or the source of the checksum
// at 0x14 (LIN variant), the port, log auto-clear, and the browser and directory of the
// help page. OK takes the choices into `projectState` and saves the settings.
class ConfigDialog {
 public:
  explicit ConfigDialog(ConfigView& view) : view_(view) {}

  // Fills the widgets from `projectState` and runs the dialog; returns its result.
  int DoModal();

  void OnInitDialog();
  void OnOK();
  void OnCancel();
  // Browse for the browser (1016) and for the help page (1015). A chosen file takes
  // effect in `projectState` at once, even if the dialog is then cancelled.
  void OnBrowseBrowser();
  void OnBrowseHelpPage();
  // F1: the help page with the paths already in `projectState`.
  int OnHelp();

 private:
  // The dialog's values between the widgets and `projectState`.
  struct Members {
    bool massErase = false;
    bool program = true;
    bool verify = false;
    bool autoClear = false;
    std::string browserText;
    std::string helpDirectoryText;
    int checksumChoice = -1;
  };

  void MembersToControls();
  void ControlsToMembers();
  void PathTextsToControls();

  ConfigView& view_;
  Members members_;
};

}  // namespace tolvik
