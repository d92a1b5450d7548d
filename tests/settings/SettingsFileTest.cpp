// The settings file on every system; SettingsFilePosixTest.cpp holds what only Linux
// has (file-size limits, modes, links, FIFOs).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "settings/ScratchDirectory.h"
#include "settings/SettingsArchive.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

// Each test starts from reset state plus startup defaults, with a settings path in its own scratch
// directory. Message boxes are collected into boxes instead of being shown.
class SettingsFileTest : public ::testing::Test {
 protected:
  // projectState is global, so it is reset here and again in TearDown. This keeps one test's
  // choices out of the next.
  void SetUp() override {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState);
    projectState.settingsPath = scratch.Path("tolvik.ini");
    // Collecting the texts lets tests assert the exact boxes shown, for example a single "File
    // error".
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    // The sink captures this, so it is cleared before the fixture and its boxes vector go away.
    SetMessageBoxSink(nullptr);
    ResetProjectState(projectState);
  }

  // Sets ten fields, including paths with spaces, so a round trip covers text as well as flags and
  // numbers.
  static void SetSomeChoices() {
    projectState.massEraseEnabled = 1;
    projectState.verifyEnabled = 0;
    projectState.programEnabled = 1;
    projectState.autoClear = 1;
    projectState.hexFilePath =
        "/home/me/fw \xB4"
        "dev.hex";
    projectState.commPort = 1;
    projectState.configured = 1;
    projectState.browserPath = "/opt/my browser/run";
    projectState.helpPath = "/usr/share/tolvik";
    projectState.checksumSource = 2;
  }

  ScratchDirectory scratch;
  std::vector<std::string> boxes;
};

TEST_F(SettingsFileTest, SavedSettingsComeBackAtTheNextStart) {
  SetSomeChoices();
  ASSERT_EQ(SaveSettings(), 1);
  // The in-memory state after the save is the reference. The file on disk must be exactly its
  // encoding.
  const PersistedSettings saved = TakePersistedSettings(projectState);
  EXPECT_EQ(ReadFileBytes(projectState.settingsPath), EncodeSettings(saved));

  // The path is kept across the reset and restored, so LoadSettings reads the file that was just
  // saved.
  const std::string path = projectState.settingsPath;
  ResetProjectState(projectState);
  WriteStartupDefaults(projectState);
  projectState.settingsPath = path;
  ASSERT_EQ(LoadSettings(), 1);
  // Comparing encodings checks every persisted field at once.
  EXPECT_EQ(EncodeSettings(TakePersistedSettings(projectState)), EncodeSettings(saved));
  // Only the ten persisted fields come from the file.
  EXPECT_EQ(projectState.usbSpeedText, " unknown ");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsFileTest, MissingOrDamagedFileLeavesTheDefaults) {
  SetSomeChoices();
  const std::string good = EncodeSettings(TakePersistedSettings(projectState));
  ResetProjectState(projectState);
  WriteStartupDefaults(projectState);
  const std::string defaults = EncodeSettings(TakePersistedSettings(projectState));

  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no file", "absent.ini", ""},
      {"empty file", "empty.ini", ""},
      {"cut short", "short.ini", good.substr(0, good.size() - 1)},
  };
  for (const Case& c : cases) {
    projectState.settingsPath = scratch.Path(c.name);
    // absent.ini is never written, so the first case meets a missing file. The last case drops
    // only the final byte of a valid encoding, and even that must fail and keep the defaults.
    if (std::string(c.name) != "absent.ini") WriteFileBytes(projectState.settingsPath, c.bytes);
    EXPECT_EQ(LoadSettings(), 0) << c.what;
    EXPECT_EQ(EncodeSettings(TakePersistedSettings(projectState)), defaults) << c.what;
  }
  projectState.settingsPath = scratch.Dir();  // a directory cannot be read as a file
  EXPECT_EQ(LoadSettings(), 0);
  // None of these failed loads shows a box: a load fails silently, unlike a save.
  EXPECT_TRUE(boxes.empty());
}

// A path whose parent is a regular file cannot be created. SaveSettings returns 0 and shows
// exactly one "File error".
TEST_F(SettingsFileTest, SaveThatCannotCreateTheFileShowsFileError) {
  // Permissions do not stop root, a regular file in place of a directory does.
  WriteFileBytes(scratch.Path("plain"), "x");
  projectState.settingsPath = scratch.Path("plain/tolvik.ini");
  SetSomeChoices();
  EXPECT_EQ(SaveSettings(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"File error"});
  // The failed save leaves the in-memory choices as they were.
  EXPECT_EQ(projectState.hexFilePath,
            "/home/me/fw \xB4"
            "dev.hex");
}

}  // namespace
}  // namespace tolvik
