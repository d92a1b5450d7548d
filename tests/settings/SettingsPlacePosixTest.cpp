// Where each program keeps each user's settings. Permissions are those of a second,
// unprivileged user when the tests run as root (see OtherUser.h).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "settings/OtherUser.h"
#include "settings/ScratchDirectory.h"
#include "settings/SettingsArchive.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

using testing::AsActingUser;
using testing::LetActingUserWrite;
using testing::ReadFileBytes;
using testing::ScratchDirectory;

class SettingsPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectState(projectState);
    ::chmod(scratch.Dir().c_str(), 0755);  // the second user must reach its folders
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    SetMessageBoxSink(nullptr);
    ResetProjectState(projectState);
  }

  // A folder of the scratch directory, ending in '/'.
  std::string Folder(const std::string& name, bool actingUserMayWrite) {
    const std::string path = scratch.Path(name);
    std::filesystem::create_directories(path);
    LetActingUserWrite(path, actingUserMayWrite);
    return path + "/";
  }

  // A settings file holding `hexFilePath`, as a program saved it.
  static void WriteSettingsFile(const std::string& path, const std::string& hexFilePath) {
    ProjectState state;
    WriteStartupDefaults(state);
    state.configured = 1;
    state.hexFilePath = hexFilePath;
    testing::WriteFileBytes(path, EncodeSettings(TakePersistedSettings(state)));
  }

  ScratchDirectory scratch;
  std::vector<std::string> boxes;
};

TEST_F(SettingsPlaceTest, EachProgramHasItsOwnFolderOfTheUsersConfiguration) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", scratch.Path("config").c_str(), 1);
  const std::string dormex = SettingsPathFor("/nonexistent/bin/", kI2cVariant);
  const std::string velkan = SettingsPathFor("/nonexistent/bin/", kLinVariant);
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_EQ(dormex, scratch.Path("config/tolvik/dormex/tolvik.ini"));
  EXPECT_EQ(velkan, scratch.Path("config/tolvik/velkan/tolvik.ini"));
}

// Beside the program only in a portable install: a file there that this user may
// write, in a folder this user may write.
TEST_F(SettingsPlaceTest, TheFileBesideTheProgramIsUsedOnlyWhenTheUserMayWriteItAndItsFolder) {
  struct Case {
    const char* what;
    bool fileBeside;
    bool userWritesFile;
    bool userWritesFolder;
    bool portable;
  } cases[] = {
      {"no file in a writable folder", false, false, true, false},
      {"own file in own folder", true, true, true, true},
      {"own file in a read-only folder", true, true, false, false},
      {"someone else's file in own folder", true, false, true, false},
      {"an administrator's file and folder", true, false, false, false},
  };
  const std::string user = Folder("user", true);
  int n = 0;
  for (const Case& c : cases) {
    const std::string program = Folder("bin" + std::to_string(++n), true);
    if (c.fileBeside) {
      WriteSettingsFile(program + "tolvik.ini", "/x.hex");
      LetActingUserWrite(program + "tolvik.ini", c.userWritesFile);
    }
    LetActingUserWrite(program, c.userWritesFolder);
    const std::string place = AsActingUser([&] { return SettingsPathFor(program, user); });
    EXPECT_EQ(place, (c.portable ? program : user) + "tolvik.ini") << c.what;
  }
}

// What one administrator's run left beside an installed program starts every other
// user off, and each user's saves go to that user's own file, with no "File error".
TEST_F(SettingsPlaceTest, ASharedFileGivesStartingValuesAndSavesGoToTheUsersOwnFile) {
  const std::string program = Folder("bin", true);
  const std::string beside = program + "tolvik.ini";
  WriteSettingsFile(beside, "/shared.hex");
  LetActingUserWrite(beside, false);
  LetActingUserWrite(program, false);
  const std::string before = ReadFileBytes(beside);
  const std::string user = Folder("home/.config/tolvik", true) + "dormex/";

  const std::string seen = AsActingUser([&] {
    ProjectState& s = projectState;
    WriteStartupDefaults(s);
    s.exeDirectory = program;
    s.settingsPath = SettingsPathFor(program, user);
    std::string what = "start " + std::to_string(LoadSettings()) + " " + s.hexFilePath;
    s.hexFilePath = "/mine.hex";
    what += ", save " + std::to_string(SaveSettings());
    s.hexFilePath.clear();
    what += ", next start " + std::to_string(LoadSettings()) + " " + s.hexFilePath;
    return what + ", boxes " + std::to_string(boxes.size());
  });

  EXPECT_EQ(seen, "start 1 /shared.hex, save 1, next start 1 /mine.hex, boxes 0");
  EXPECT_EQ(ReadFileBytes(beside), before);
  ProjectState mine;
  PersistedSettings decoded;
  ASSERT_EQ(DecodeSettings(ReadFileBytes(user + "tolvik.ini"), decoded), 1);
  ApplyPersistedSettings(decoded, mine);
  EXPECT_EQ(mine.hexFilePath, "/mine.hex");
}

}  // namespace
}  // namespace tolvik
