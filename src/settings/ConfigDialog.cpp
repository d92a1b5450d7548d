#include "settings/ConfigDialog.h"

#include <cstdint>

#include "platform/HelpDirectory.h"
#include "settings/HelpLauncher.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// A browser here is any program this user may run; names carry no ".exe".
constexpr const char* kBrowserFilter = "Programs|*||";
constexpr const char* kBrowserTitle = "Select Browser";
constexpr const char* kHelpPageFilter = "*.html |*.html|All Files|*.*||";
constexpr const char* kHelpPageTitle = "Select Help File";

// Port list entries; an entry's index is the `commPort` it stands for.
constexpr const char* kPortEntries[] = {"None", "USB"};
constexpr int kPortEntryCount = sizeof(kPortEntries) / sizeof(kPortEntries[0]);

// The radio group offers checksum sources 0 to 2; any other stored value checks none.
constexpr uint32_t kChecksumSourceCount = 3;

constexpr char kPathSeparator = '/';

}  // namespace

int ConfigDialog::DoModal() {
  OnInitDialog();
  return view_.RunModal(*this);
}

void ConfigDialog::OnInitDialog() {
  const ProjectState& s = projectState;
  members_.massErase = s.massEraseEnabled != 0;
  members_.program = s.programEnabled != 0;
  members_.verify = s.verifyEnabled != 0;
  members_.autoClear = s.autoClear != 0;
  members_.browserText = s.browserPath;
  members_.helpDirectoryText = s.helpPath;
  members_.checksumChoice =
      s.checksumSource < kChecksumSourceCount ? static_cast<int>(s.checksumSource) : -1;

  view_.ClearPortEntries();
  for (const char* entry : kPortEntries) view_.AddPortEntry(entry);
  // COM (2) is stored by older setups but not offered: then no entry is selected.
  view_.SelectPortEntry(s.commPort < kPortEntryCount ? s.commPort : -1);

  const bool lin = s.linVariant != 0;
  for (int id : {kIdMassEraseBox, kIdProgramBox, kIdVerifyBox, kIdFlashGroup})
    view_.ShowControl(id, !lin);
  for (int id :
       {kIdCrcDevelopmentButton, kIdCrcFileValueButton, kIdCrcCalculatedButton, kIdCrcGroup})
    view_.ShowControl(id, lin);

  MembersToControls();
}

void ConfigDialog::OnOK() {
  ControlsToMembers();
  ProjectState& s = projectState;
  // No selection (text typed into the list's edit field) is -1, kept in 8 bits as
  // 255; Start then reports that no communication port is chosen.
  const uint8_t port = static_cast<uint8_t>(view_.SelectedPortEntry());
  if (s.linVariant != 0) {
    // The LIN download always programs and verifies page by page; mass erase does
    // not exist there.
    s.massEraseEnabled = 0;
    s.programEnabled = 1;
    s.verifyEnabled = 1;
    s.checksumSource = static_cast<uint32_t>(members_.checksumChoice);
  } else {
    s.massEraseEnabled = members_.massErase ? 1 : 0;
    s.programEnabled = members_.program ? 1 : 0;
    s.verifyEnabled = members_.verify ? 1 : 0;
  }
  s.autoClear = members_.autoClear ? 1 : 0;
  s.commPort = port;
  s.configured = 1;
  // The browser and help directory edit texts are not taken: those two paths change
  // only through their Browse buttons.
  SaveSettings();
  view_.EndDialog(kDialogResultOk);
}

void ConfigDialog::OnCancel() { view_.EndDialog(kDialogResultCancel); }

void ConfigDialog::OnBrowseBrowser() {
  ConfigFileRequest request;
  request.title = kBrowserTitle;
  request.filter = kBrowserFilter;
  request.executablesOnly = true;
  const std::string& current = members_.browserText;
  const size_t slash = current.rfind(kPathSeparator);
  if (slash == std::string::npos) {
    request.initialFileName = current;
  } else {
    request.initialDirectory = current.substr(0, slash + 1);
    request.initialFileName = current.substr(slash + 1);
  }
  if (auto chosen = view_.ChooseOpenFile(request)) {
    members_.browserText = *chosen;
    projectState.browserPath = *chosen;
  }
  PathTextsToControls();
}

void ConfigDialog::OnBrowseHelpPage() {
  ConfigFileRequest request;
  request.title = kHelpPageTitle;
  request.filter = kHelpPageFilter;
  request.initialDirectory = members_.helpDirectoryText;
  request.initialFileName = kHelpPageName;
  if (auto chosen = view_.ChooseOpenFile(request)) {
    // The page's name is fixed; the chosen file only points at its directory.
    const size_t slash = chosen->rfind(kPathSeparator);
    const std::string directory = slash == std::string::npos ? "" : chosen->substr(0, slash);
    members_.helpDirectoryText = directory;
    projectState.helpPath = directory;
  }
  PathTextsToControls();
}

int ConfigDialog::OnHelp() { return OpenHelpPage(); }

void ConfigDialog::MembersToControls() {
  view_.SetChecked(kIdMassEraseBox, members_.massErase);
  view_.SetChecked(kIdProgramBox, members_.program);
  view_.SetChecked(kIdVerifyBox, members_.verify);
  view_.SetChecked(kIdAutoClearBox, members_.autoClear);
  view_.SetRadioIndex(members_.checksumChoice);
  PathTextsToControls();
}

void ConfigDialog::ControlsToMembers() {
  members_.massErase = view_.IsChecked(kIdMassEraseBox);
  members_.program = view_.IsChecked(kIdProgramBox);
  members_.verify = view_.IsChecked(kIdVerifyBox);
  members_.autoClear = view_.IsChecked(kIdAutoClearBox);
  members_.checksumChoice = view_.RadioIndex();
  members_.browserText = view_.EditText(kIdBrowserEdit);
  members_.helpDirectoryText = view_.EditText(kIdHelpDirectoryEdit);
}

// After a Browse only the two path boxes are refreshed: typing there has no effect, and
// the check boxes, options and port keep what the user set but has not yet confirmed.
void ConfigDialog::PathTextsToControls() {
  view_.SetEditText(kIdBrowserEdit, members_.browserText);
  view_.SetEditText(kIdHelpDirectoryEdit, members_.helpDirectoryText);
}

}  // namespace tolvik
