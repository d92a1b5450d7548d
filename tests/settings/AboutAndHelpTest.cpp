/*
 * Tests the About box and the help launcher against the shared projectState alone. The About logic
 * writes into a recording view. The help logic starts programs through a replaced process
 * launcher, whose calls are logged in starts. SetUp resets the state and writes start-up defaults
 * before each test, and TearDown removes the launcher and resets the state again, so no test sees
 * another's paths or connection flag. launcherResult decides what the fake launcher reports, so a
 * test can turn a successful browser start into a failed one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "settings/AboutBox.h"
#include "settings/HelpLauncher.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Keeps only the last text and visibility given to each control id, and counts RunModal calls, so
// a test can check what was filled in and that the box ran once.
class RecordingAboutView : public AboutView {
 public:
  void SetControlText(int id, const std::string& text) override { texts[id] = text; }
  void ShowControl(int id, bool isShown) override { shown[id] = isShown; }
  void RunModal() override { ++runCount; }

  std::map<int, std::string> texts;
  std::map<int, bool> shown;
  int runCount = 0;
};

class AboutAndHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState);
    // Every start is logged with its program and argument list. The returned launcherResult, 1
    // unless a test changes it, is the launch outcome OpenHelpPage sees.
    SetProcessLauncher([this](const std::string& program, const std::vector<std::string>& args) {
      starts.push_back({program, args});
      return launcherResult;
    });
  }
  void TearDown() override {
    // The launcher captures this fixture, so it is removed before the fixture goes away; a later
    // launch would otherwise reach a destroyed object.
    SetProcessLauncher(nullptr);
    ResetProjectState(projectState);
  }

  struct Start {
    std::string program;
    std::vector<std::string> arguments;
  };
  std::vector<Start> starts;
  int launcherResult = 1;
};

TEST_F(AboutAndHelpTest, AboutShowsTheDongleRevisionOnlyAfterASuccessfulStart) {
  struct Case {
    uint8_t variant;
    uint32_t connected;
    const char* version;
  } cases[] = {
      {kI2cVariant, 0, "DORMEX 1.1   Release   Date Code: 21-09-2005"},
      {kI2cVariant, 1, "DORMEX 1.1   Release   Date Code: 21-09-2005"},
      {kLinVariant, 0, "VELKAN 1.2   Release   Date Code: 30-08-2005"},
      {kLinVariant, 1, "VELKAN 1.2   Release   Date Code: 30-08-2005"},
  };
  // Each variant is tried with connected 0 and 1. Firmware text and label appear only when
  // connected, while the hardware line stays empty and hidden in all four cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.variant) + "/" + std::to_string(c.connected));
    // The variant passed here is what selects the version line the box must show.
    WriteStartupDefaults(projectState, c.variant);
    projectState.connected = c.connected;
    // Texts of an earlier, now failed Start must not show.
    projectState.dongleFirmwareText = "FW 2.07";
    projectState.dongleHardwareText = "HW B";
    RecordingAboutView view;
    ShowAboutBox(view);
    EXPECT_EQ(view.runCount, 1);
    EXPECT_EQ(view.texts.at(kIdAboutVersionLine), c.version);
    EXPECT_EQ(view.texts.at(kIdAboutFirmwareText), c.connected ? "FW 2.07" : "");
    EXPECT_EQ(view.shown.at(kIdAboutFirmwareLabel), c.connected != 0);
    EXPECT_EQ(view.texts.at(kIdAboutHardwareText), "");
    EXPECT_FALSE(view.shown.at(kIdAboutHardwareLabel));
    EXPECT_FALSE(view.shown.at(kIdAboutHardwareText));
  }
}

TEST_F(AboutAndHelpTest, HelpStartsTheBrowserWithThePagePathAsOneArgument) {
  // Both paths hold spaces, so the page must reach the launcher as a single argument: the help
  // directory joined to ZK_P.html with one '/', not split at the spaces.
  projectState.browserPath = "/opt/my browser/bin/browse";
  projectState.helpPath = "/home/me/help pages";
  EXPECT_EQ(OpenHelpPage(), 1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, "/opt/my browser/bin/browse");
  EXPECT_EQ(starts[0].arguments, std::vector<std::string>{"/home/me/help pages/ZK_P.html"});
}

// F1 that cannot start the browser says which program failed and what to do.
TEST_F(AboutAndHelpTest, HelpNamesTheBrowserThatCouldNotBeStarted) {
  std::vector<std::string> boxes;
  SetMessageBoxSink([&](const std::string& text) { boxes.push_back(text); });
  projectState.browserPath = "IEXPLORE.EXE";
  // With the launcher reporting 0 the first call must show a box; the second call, reporting 1,
  // must add none, so exactly one message is expected. OpenHelpPage returns 1 in both cases.
  launcherResult = 0;
  EXPECT_EQ(OpenHelpPage(), 1);
  launcherResult = 1;
  EXPECT_EQ(OpenHelpPage(), 1);
  SetMessageBoxSink(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{
                       "Can\xB4t start the browser \"IEXPLORE.EXE\" to show the help page.\n"
                       "Choose a browser under Configure, for example xdg-open (package "
                       "xdg-utils)."});
}

TEST_F(AboutAndHelpTest, HelpDefaultsOpenTheInstalledPageWithTheDesktopOpener) {
  // No path is set here, so the defaults written in SetUp decide: the program is xdg-open, and the
  // page is an absolute path under helpPath with no doubled slash.
  EXPECT_EQ(OpenHelpPage(), 1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, "xdg-open");
  ASSERT_EQ(starts[0].arguments.size(), 1u);
  const std::string& page = starts[0].arguments[0];
  EXPECT_EQ(page, projectState.helpPath + "/ZK_P.html");
  EXPECT_TRUE(std::filesystem::path(page).is_absolute()) << page;
  EXPECT_EQ(page.find("//"), std::string::npos);
}

}  // namespace
}  // namespace tolvik
