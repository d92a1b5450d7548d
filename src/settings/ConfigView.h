#pragma once
#include <optional>
#include <string>

namespace tolvik {

class ConfigDialog;

// Control IDs of the Configuration dialog; the logic names its widgets by them.
enum ConfigControlId : int {
  kIdConfigOk = 1,
  kIdConfigCancel = 2,
  kIdMassEraseBox = 1008,
  kIdProgramBox = 1009,
  kIdVerifyBox = 1010,
  kIdAutoClearBox = 1011,
  kIdPortList = 1012,
  kIdBrowserEdit = 1013,
  kIdHelpDirectoryEdit = 1014,
  kIdBrowseHelpPage = 1015,
  kIdBrowseBrowser = 1016,
  kIdCrcCalculatedButton = 1021,  // first of the radio group, checksum source 0
  kIdCrcDevelopmentButton = 1022,
  kIdCrcFileValueButton = 1023,
  kIdFlashGroup = 1026,
  kIdCrcGroup = 1027,
};

// What the dialog's Browse buttons ask of a file-open dialog.
struct ConfigFileRequest {
  std::string title;             // "Select Browser"
  std::string filter;            // "Programs|*||" (pairs of label|pattern)
  std::string initialDirectory;  // may be empty
  std::string initialFileName;   // may be empty
  bool executablesOnly = false;  // list only files this user may run
};

// Everything the Configuration dialog's logic asks of its window. The desktop
// program implements it with widgets, tests with a scripted fake. Texts are
// Windows-1252.
class ConfigView {
 public:
  virtual ~ConfigView() = default;

  // Shows the dialog and handles the user until the logic calls EndDialog; returns the
  // result passed there. The window sends its buttons to `dialog`: OK to OnOK, Cancel,
  // Escape and the close box to OnCancel, the two Browse buttons to OnBrowseBrowser and
  // OnBrowseHelpPage, F1 to OnHelp.
  virtual int RunModal(ConfigDialog& dialog) = 0;
  virtual void EndDialog(int result) = 0;

  // Check boxes 1008 to 1011.
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool IsChecked(int id) const = 0;

  // Radio group 1021 to 1023, by the index of the checked button; -1 for none.
  virtual void SetRadioIndex(int index) = 0;
  virtual int RadioIndex() const = 0;

  // Port list 1012: entries in order; the selected index, -1 for none.
  virtual void ClearPortEntries() = 0;
  virtual void AddPortEntry(const std::string& text) = 0;
  virtual void SelectPortEntry(int index) = 0;
  virtual int SelectedPortEntry() const = 0;

  // Edit boxes 1013 and 1014.
  virtual void SetEditText(int id, const std::string& text) = 0;
  virtual std::string EditText(int id) const = 0;

  // Hides the widgets of the other variant.
  virtual void ShowControl(int id, bool shown) = 0;

  // A file-open dialog; nullopt when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const ConfigFileRequest& request) = 0;
};

}  // namespace tolvik
