/*
 * Tests OnConfigure, which runs the Configuration dialog over a FakeConfigView and then rebuilds
 * the main window, checked through a RecordingView. Afterwards the log is cleared once, the window
 * repainted once, hint lines are written and hexFilePath is put back into the file box. The status
 * bar panes are refreshed, and in the LIN variant so is the checksum text. Start resets the state
 * and both views for each case, leaving one old log line in main so the clear can be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "settings/ConfigureCommand.h"
#include "settings/FakeConfigView.h"
#include "settings/ScratchDirectory.h"
#include "state/DialogView.h"
#include "state/ProjectState.h"
#include "support/RecordingView.h"

namespace tolvik {
namespace {

using testing::FakeConfigView;
using testing::RecordingView;
using testing::ScratchDirectory;

// Hint shown while no HEX file is chosen and the program was not configured before.
const std::vector<std::string> kNoHexFileHint = {
    "   No HEX-File, please click Browse.. to select file"};
// Hints shown once a file is chosen or the settings were configured earlier.
const std::vector<std::string> kConnectHints = {
    "   Please connect test board to USB",
    "   Press Download and pulse Reset on Hardware before click Start"};

class ConfigureCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(kI2cVariant); }
  void TearDown() override {
    SetMessageBoxSink(nullptr);
    ResetProjectState(projectState);
  }
  void Start(uint8_t variant) {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState, variant);
    projectState.settingsPath = scratch.Path("tolvik.ini");
    projectState.commPort = 1;
    // Message boxes are discarded; these tests check only the main view.
    SetMessageBoxSink([](const std::string&) {});
    main = RecordingView();
    main.AppendLog("an old line");
    config = FakeConfigView();
  }
  // Any button id other than kIdConfigOk acts as Cancel.
  static FakeConfigView::UserScript Press(int button) {
    return [button](FakeConfigView&, ConfigDialog& d) {
      if (button == kIdConfigOk)
        d.OnOK();
      else
        d.OnCancel();
    };
  }

  ScratchDirectory scratch;
  RecordingView main;
  FakeConfigView config;
};

TEST_F(ConfigureCommandTest, HintsFollowHowThingsStoodBeforeTheDialog) {
  // The hints follow configured as it was before the dialog: OK on an unconfigured program with no
  // file still shows the no-file hint, though OK sets configured to 1.
  struct Case {
    uint32_t configured;
    const char* hexFile;
    int button;
    std::vector<std::string> log;
  } cases[] = {
      {0, "", kIdConfigOk, kNoHexFileHint},  // the first OK, no file chosen yet
      {0, "/fw/app.hex", kIdConfigOk, kConnectHints},
      {0, "", kIdConfigCancel, kNoHexFileHint},
      {1, "", kIdConfigCancel, kConnectHints},  // configured: hints even without a file
      {1, "", kIdConfigOk, kConnectHints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.configured) + " '" + c.hexFile + "' " + std::to_string(c.button));
    Start(kI2cVariant);
    projectState.configured = c.configured;
    projectState.hexFilePath = c.hexFile;
    config.user = Press(c.button);
    OnConfigure(main, config);
    EXPECT_EQ(config.runCount, 1);
    EXPECT_EQ(main.clearCount, 1);
    EXPECT_EQ(main.repaintCount, 1);
    // The log holds only the hints, so the old line is gone, matching the single clear.
    EXPECT_EQ(main.log, c.log);
    EXPECT_EQ(main.texts.at(kIdFileEdit), c.hexFile);
  }
}

TEST_F(ConfigureCommandTest, StatusBarShowsTheNewChoices) {
  // Text typed into the file box is replaced by hexFilePath.
  main.texts[kIdFileEdit] = "typed over";
  projectState.hexFilePath = "/fw/app.hex";
  config.user = [](FakeConfigView& v, ConfigDialog& d) {
    v.checks[kIdMassEraseBox] = true;
    v.checks[kIdProgramBox] = true;
    v.checks[kIdVerifyBox] = false;
    v.selectedPort = 0;
    d.OnOK();
  };
  OnConfigure(main, config);
  // Panes 0 to 2 show the flash choices, pane 3 the port, where index 0 reads as none, and pane 5
  // the speed.
  EXPECT_EQ(main.panes.at(0), " MassErase ");
  EXPECT_EQ(main.panes.at(1), " Program ");
  EXPECT_EQ(main.panes.at(2), " no Verify ");
  EXPECT_EQ(main.panes.at(3), " Communication: none");
  EXPECT_EQ(main.panes.at(5), " Speed: none");
  EXPECT_EQ(main.texts.at(kIdFileEdit), "/fw/app.hex");
  EXPECT_EQ(main.texts.count(kIdCrcText), 0u);  // the I2C variant has no CRC text
}

TEST_F(ConfigureCommandTest, LinVariantShowsTheChosenChecksumSource) {
  struct Case {
    int radio;
    const char* text;  // nullptr: the box keeps its text
  } cases[] = {
      {0, "CRC-Calculation from imported HEX File"},
      {1, "CRC for Code Development"},
      {2, "CRC from imported HEX File"},
      {-1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    Start(kLinVariant);
    projectState.checksumSource = 9;  // a value no option stands for, so none is checked
    main.texts[kIdCrcText] = "before";
    // The script captures c by reference; it runs inside OnConfigure in the same iteration, so the
    // reference is still valid.
    config.user = [&c](FakeConfigView& v, ConfigDialog& d) {
      v.radio = c.radio;
      d.OnOK();
    };
    OnConfigure(main, config);
    // A radio of -1 writes no text, so the box keeps 'before'; each other index writes its own
    // label.
    EXPECT_EQ(main.texts.at(kIdCrcText), c.text ? c.text : "before");
    // In the LIN variant pane 0 is blank and pane 6 names the CPU.
    EXPECT_EQ(main.panes.at(0), " ");
    EXPECT_EQ(main.panes.at(6), " CPU: 551x");
  }
}

}  // namespace
}  // namespace tolvik
