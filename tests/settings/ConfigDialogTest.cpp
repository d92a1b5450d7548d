/*
 * Drives the Configuration dialog through FakeConfigView. Each test sets projectState as after
 * start-up and gives the view a user script that ticks boxes, picks entries or presses Browse, OK
 * or Cancel. It then checks what the dialog wrote back into projectState and into the settings
 * file. Run builds a new ConfigDialog on the shared view and returns the result DoModal gets from
 * the view, which only changes when the dialog calls EndDialog. The settings file lives in a
 * scratch directory, and message boxes are collected in boxes so a failed save can be checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "settings/ConfigDialog.h"
#include "settings/FakeConfigView.h"
#include "settings/ScratchDirectory.h"
#include "settings/SettingsArchive.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

using testing::FakeConfigView;
using testing::ReadFileBytes;
using testing::ScratchDirectory;

class ConfigDialogTest : public ::testing::Test {
 protected:
  // Every test begins as the I2C variant; a test for the LIN variant calls Start again.
  void SetUp() override { Start(kI2cVariant); }
  void TearDown() override {
    SetMessageBoxSink(nullptr);
    SetProcessLauncher(nullptr);
    ResetProjectState(projectState);
  }

  // A program as after start-up, with settings of a former run.
  void Start(uint8_t variant) {
    // Start resets the state before writing defaults, so calling it a second time drops everything
    // the first call and any dialog wrote. The settings path points into the scratch directory, so
    // a save lands there and is removed with it.
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState, variant);
    projectState.settingsPath = scratch.Path("tolvik.ini");
    projectState.massEraseEnabled = 0;
    projectState.programEnabled = 1;
    projectState.verifyEnabled = 0;
    projectState.autoClear = 0;
    projectState.commPort = 1;
    projectState.browserPath = "/opt/my browser/run";
    projectState.helpPath = "/usr/share/tolvik";
    projectState.checksumSource = 1;
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
  }

  // A new dialog each call but the same view: a test that runs more than once must reset view
  // itself, as the loops below do.
  int Run() {
    ConfigDialog dialog(view);
    return dialog.DoModal();
  }

  // '(no file)' keeps a missing file apart from an empty one, so a test can assert that Cancel
  // wrote nothing.
  std::string SavedFile() const {
    return std::filesystem::exists(projectState.settingsPath)
               ? ReadFileBytes(projectState.settingsPath)
               : "(no file)";
  }

  ScratchDirectory scratch;
  FakeConfigView view;
  std::vector<std::string> boxes;
};

TEST_F(ConfigDialogTest, OpensWithTheCurrentChoicesAndOnlyTheGroupOfItsVariant) {
  const std::vector<int> flashGroup = {kIdMassEraseBox, kIdProgramBox, kIdVerifyBox, kIdFlashGroup};
  const std::vector<int> crcGroup = {kIdCrcCalculatedButton, kIdCrcDevelopmentButton,
                                     kIdCrcFileValueButton, kIdCrcGroup};
  for (uint8_t variant : {kI2cVariant, kLinVariant}) {
    SCOPED_TRACE(int{variant});
    Start(variant);
    // Start does not touch view, so each variant gets a fresh view with no checks, shown flags or
    // requests left from the run before.
    view = FakeConfigView();
    view.user = [](FakeConfigView&, ConfigDialog& d) { d.OnCancel(); };
    EXPECT_EQ(Run(), kDialogResultCancel);
    EXPECT_EQ(view.runCount, 1);
    const bool lin = variant == kLinVariant;
    // The I2C variant shows the flash group and hides the checksum group; the LIN variant does the
    // reverse.
    for (int id : flashGroup) EXPECT_EQ(view.shown.at(id), !lin) << id;
    for (int id : crcGroup) EXPECT_EQ(view.shown.at(id), lin) << id;
    EXPECT_FALSE(view.checks.at(kIdMassEraseBox));
    EXPECT_TRUE(view.checks.at(kIdProgramBox));
    EXPECT_FALSE(view.checks.at(kIdVerifyBox));
    EXPECT_FALSE(view.checks.at(kIdAutoClearBox));
    EXPECT_EQ(view.radio, 1);
    // The port list is None then USB, so commPort 1 selects index 1.
    EXPECT_EQ(view.ports, (std::vector<std::string>{"None", "USB"}));
    EXPECT_EQ(view.selectedPort, 1);
    EXPECT_EQ(view.edits.at(kIdBrowserEdit), "/opt/my browser/run");
    EXPECT_EQ(view.edits.at(kIdHelpDirectoryEdit), "/usr/share/tolvik");
  }
}

TEST_F(ConfigDialogTest, StoredValuesTheDialogCannotOfferSelectNothing) {
  projectState.commPort = 2;  // COM, not in the list
  projectState.checksumSource = 7;
  view.user = [](FakeConfigView&, ConfigDialog& d) { d.OnCancel(); };
  Run();
  // FakeConfigView starts radio and selectedPort at -2, so -1 here shows the dialog actively
  // cleared both selections rather than leaving them untouched.
  EXPECT_EQ(view.selectedPort, -1);
  EXPECT_EQ(view.radio, -1);
}

TEST_F(ConfigDialogTest, OkTakesTheFlashOptionsOfTheI2cVariantAndSaves) {
  view.user = [](FakeConfigView& v, ConfigDialog& d) {
    v.checks[kIdMassEraseBox] = true;
    v.checks[kIdProgramBox] = false;
    v.checks[kIdVerifyBox] = true;
    v.checks[kIdAutoClearBox] = true;
    v.radio = 2;  // hidden in this variant
    v.selectedPort = 0;
    v.edits[kIdBrowserEdit] = "typed browser";
    v.edits[kIdHelpDirectoryEdit] = "typed dir";
    d.OnOK();
  };
  // The hidden radio choice 2 is not taken, so checksumSource keeps its start value 1. The flash
  // boxes, auto-clear and port 0 are taken.
  EXPECT_EQ(Run(), kDialogResultOk);
  EXPECT_EQ(projectState.massEraseEnabled, 1u);
  EXPECT_EQ(projectState.programEnabled, 0u);
  EXPECT_EQ(projectState.verifyEnabled, 1u);
  EXPECT_EQ(projectState.autoClear, 1u);
  EXPECT_EQ(projectState.commPort, 0);
  EXPECT_EQ(projectState.configured, 1u);
  EXPECT_EQ(projectState.checksumSource, 1u);
  // Typed paths are no choice: only the Browse buttons set them.
  EXPECT_EQ(projectState.browserPath, "/opt/my browser/run");
  EXPECT_EQ(projectState.helpPath, "/usr/share/tolvik");
  // The file must hold the encoding of the state as it stands after OK, so the save comes after
  // the values are taken. No box means the save succeeded.
  EXPECT_EQ(SavedFile(), EncodeSettings(TakePersistedSettings(projectState)));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigDialogTest, OkInTheLinVariantAlwaysProgramsAndVerifies) {
  // In the LIN variant the flash boxes are hidden and their ticks ignored: program and verify end
  // up 1 and mass erase 0, while radio choice 2 becomes checksumSource.
  Start(kLinVariant);
  view.user = [](FakeConfigView& v, ConfigDialog& d) {
    v.checks[kIdMassEraseBox] = true;  // hidden in this variant
    v.checks[kIdProgramBox] = false;
    v.checks[kIdVerifyBox] = false;
    v.checks[kIdAutoClearBox] = true;
    v.radio = 2;
    d.OnOK();
  };
  EXPECT_EQ(Run(), kDialogResultOk);
  EXPECT_EQ(projectState.massEraseEnabled, 0u);
  EXPECT_EQ(projectState.programEnabled, 1u);
  EXPECT_EQ(projectState.verifyEnabled, 1u);
  EXPECT_EQ(projectState.autoClear, 1u);
  EXPECT_EQ(projectState.checksumSource, 2u);
  EXPECT_EQ(projectState.configured, 1u);
  const std::string saved = SavedFile();
  // ASSERT_GE keeps substr off a short or missing file; '(no file)' is only 9 bytes and fails
  // here.
  ASSERT_GE(saved.size(), 12u);
  EXPECT_EQ(saved.substr(0, 12),
            std::string("\0\0\0\0\1\0\0\0\1\0\0\0", 12));  // erase, verify, program
}

TEST_F(ConfigDialogTest, PortTypedInsteadOfChosenIsKeptAsNoPort) {
  view.user = [](FakeConfigView& v, ConfigDialog& d) {
    // -1 means no list entry is selected; OK stores that as commPort 255.
    v.selectedPort = -1;
    d.OnOK();
  };
  Run();
  EXPECT_EQ(projectState.commPort, 255);
}

TEST_F(ConfigDialogTest, CancelTakesNothingButKeepsAPathChosenWithBrowse) {
  // Browse writes browserPath into the state at once, and Cancel does not undo it. Cancel still
  // takes none of the ticked boxes, leaves configured at 0 and saves nothing.
  view.chosenFiles = {"/usr/bin/firefox"};
  view.user = [](FakeConfigView& v, ConfigDialog& d) {
    v.checks[kIdMassEraseBox] = true;
    d.OnBrowseBrowser();
    d.OnCancel();
  };
  EXPECT_EQ(Run(), kDialogResultCancel);
  EXPECT_EQ(projectState.massEraseEnabled, 0u);
  EXPECT_EQ(projectState.configured, 0u);
  EXPECT_EQ(projectState.browserPath, "/usr/bin/firefox");
  EXPECT_EQ(SavedFile(), "(no file)");
}

TEST_F(ConfigDialogTest, BrowseForTheBrowserStartsAtTheCurrentOne) {
  // The initial directory is the text up to and including the last '/', and the file name is the
  // rest. Without a '/', the whole path, backslashes and all, is the file name and the directory
  // is empty.
  struct Case {
    std::string browser;
    std::string directory;
    std::string fileName;
  } cases[] = {
      {"/opt/my browser/run", "/opt/my browser/", "run"},
      {"xdg-open", "", "xdg-open"},
      {"C:\\Programs\\IEXPLORE.EXE", "", "C:\\Programs\\IEXPLORE.EXE"},
  };
  for (const Case& c : cases) {
    projectState.browserPath = c.browser;
    view = FakeConfigView();
    view.user = [](FakeConfigView&, ConfigDialog& d) {
      d.OnBrowseBrowser();
      d.OnCancel();
    };
    // chosenFiles is empty after the reset, so the chooser counts as cancelled and browserPath
    // must stay as it was.
    Run();
    ASSERT_EQ(view.requests.size(), 1u);
    EXPECT_EQ(view.requests[0].title, "Select Browser");
    EXPECT_EQ(view.requests[0].filter, "Programs|*||");
    EXPECT_TRUE(view.requests[0].executablesOnly);
    EXPECT_EQ(view.requests[0].initialDirectory, c.directory) << c.browser;
    EXPECT_EQ(view.requests[0].initialFileName, c.fileName) << c.browser;
    EXPECT_EQ(projectState.browserPath, c.browser);
  }
}

TEST_F(ConfigDialogTest, BrowseRefreshesThePathBoxesAndKeepsUnconfirmedChoices) {
  // The first answer, nullopt, cancels the chooser; the second returns a path with a space.
  view.chosenFiles = {std::nullopt, "/usr/bin/my browser"};
  view.user = [](FakeConfigView& v, ConfigDialog& d) {
    v.checks[kIdVerifyBox] = true;
    // The ticked verify box and port 0 are not yet confirmed. Browse refreshes only the path box,
    // so OK still takes them.
    v.selectedPort = 0;
    v.edits[kIdBrowserEdit] = "typed";
    d.OnBrowseBrowser();  // cancelled: the typed text goes
    EXPECT_EQ(v.edits[kIdBrowserEdit], "/opt/my browser/run");
    d.OnBrowseBrowser();
    EXPECT_EQ(v.edits[kIdBrowserEdit], "/usr/bin/my browser");
    d.OnOK();
  };
  Run();
  EXPECT_EQ(projectState.browserPath, "/usr/bin/my browser");
  EXPECT_EQ(projectState.verifyEnabled, 1u);
  EXPECT_EQ(projectState.commPort, 0);
}

TEST_F(ConfigDialogTest, BrowseForTheHelpPageKeepsOnlyItsDirectory) {
  std::string launchedPage;
  // The launcher is replaced here to catch the page F1 opens; TearDown removes it again.
  SetProcessLauncher([&](const std::string&, const std::vector<std::string>& args) {
    launchedPage = args.empty() ? "" : args[0];
    return 1;
  });
  // Only the directory of the chosen file is kept. Its own name is dropped, and help goes on using
  // ZK_P.html in that directory.
  view.chosenFiles = {"/srv/help docs/other name.html"};
  view.user = [](FakeConfigView& v, ConfigDialog& d) {
    d.OnBrowseHelpPage();
    EXPECT_EQ(v.edits[kIdHelpDirectoryEdit], "/srv/help docs");
    EXPECT_EQ(d.OnHelp(), 1);  // F1 now already uses the new directory
    d.OnCancel();
  };
  Run();
  ASSERT_EQ(view.requests.size(), 1u);
  EXPECT_EQ(view.requests[0].title, "Select Help File");
  EXPECT_EQ(view.requests[0].filter, "*.html |*.html|All Files|*.*||");
  // The chooser opens in the current help directory with ZK_P.html as the proposed name.
  EXPECT_EQ(view.requests[0].initialDirectory, "/usr/share/tolvik");
  EXPECT_EQ(view.requests[0].initialFileName, "ZK_P.html");
  EXPECT_EQ(projectState.helpPath, "/srv/help docs");
  EXPECT_EQ(launchedPage, "/srv/help docs/ZK_P.html");
}

TEST_F(ConfigDialogTest, OkClosesEvenWhenTheSettingsCannotBeSaved) {
  // A plain file named 'plain' means 'plain/tolvik.ini' cannot be created, so the save fails.
  testing::WriteFileBytes(scratch.Path("plain"), "x");  // not a directory
  projectState.settingsPath = scratch.Path("plain/tolvik.ini");
  view.user = [](FakeConfigView& v, ConfigDialog& d) {
    v.checks[kIdVerifyBox] = true;
    d.OnOK();
  };
  // A failed save shows 'File error' once, yet OK still closes with kDialogResultOk and the chosen
  // values stay in the state.
  EXPECT_EQ(Run(), kDialogResultOk);
  EXPECT_EQ(boxes, std::vector<std::string>{"File error"});
  EXPECT_EQ(projectState.verifyEnabled, 1u);
  EXPECT_EQ(projectState.configured, 1u);
}

}  // namespace
}  // namespace tolvik
