// The settings file where Linux alone can show it: a write cut short by a file-size
// limit, file modes, links, FIFOs and devices.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

class SettingsFilePosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState);
    projectState.settingsPath = scratch.Path("tolvik.ini");
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    SetMessageBoxSink(nullptr);
    ResetProjectState(projectState);
  }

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

TEST_F(SettingsFilePosixTest, FailedWriteKeepsThePreviousFileWhole) {
  SetSomeChoices();
  ASSERT_EQ(SaveSettings(), 1);
  const std::string before = ReadFileBytes(projectState.settingsPath);

  // A file-size limit makes the write itself fail part way, as a full disk would.
  projectState.hexFilePath = std::string(20000, 'h');
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int saved = SaveSettings();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(saved, 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"File error"});
  EXPECT_EQ(ReadFileBytes(projectState.settingsPath), before);
  // No half-written temporary is left beside it.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Dir()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"tolvik.ini"});
}

TEST_F(SettingsFilePosixTest, SaveCreatesTheConfigDirectoryAndAnOrdinaryFile) {
  projectState.settingsPath = scratch.Path("config/tolvik/tolvik.ini");
  const mode_t oldMask = umask(022);
  const int saved = SaveSettings();
  umask(oldMask);
  ASSERT_EQ(saved, 1);
  struct stat info;
  ASSERT_EQ(stat(projectState.settingsPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(ReadFileBytes(projectState.settingsPath),
            EncodeSettings(TakePersistedSettings(projectState)));
}

// A save keeps what the user set up: the link stays a link, its target gets the new
// settings, and the file keeps its mode.
TEST_F(SettingsFilePosixTest, SaveThroughALinkWritesItsTargetAndKeepsTheMode) {
  std::filesystem::create_directory(scratch.Path("shared"));
  const std::string target = scratch.Path("shared/team.ini");
  WriteFileBytes(target, "old");
  chmod(target.c_str(), 0600);
  std::filesystem::create_symlink("shared/team.ini", projectState.settingsPath);
  SetSomeChoices();
  ASSERT_EQ(SaveSettings(), 1);
  struct stat info;
  ASSERT_EQ(lstat(projectState.settingsPath.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFileBytes(target), EncodeSettings(TakePersistedSettings(projectState)));
  EXPECT_TRUE(boxes.empty());
}

// The loader never reads more than ten records can need, and never waits on what is
// not a file: each of these is refused at once and the defaults stay.
TEST_F(SettingsFilePosixTest, OversizedFilesAndNonFilesAreRefusedWithoutReading) {
  const std::string defaults = EncodeSettings(TakePersistedSettings(projectState));
  const std::string huge = scratch.Path("huge.ini");  // 400 MB, sparse: no disk used
  WriteFileBytes(huge, "");
  ASSERT_EQ(truncate(huge.c_str(), 400L * 1024 * 1024), 0);
  SetSomeChoices();
  const std::string good = EncodeSettings(TakePersistedSettings(projectState));
  WriteFileBytes(scratch.Path("over.ini"), good + std::string(kSettingsFileMaxBytes, '\0'));
  WriteFileBytes(scratch.Path("atlimit.ini"),
                 good + std::string(kSettingsFileMaxBytes - good.size(), '\0'));
  ASSERT_EQ(mkfifo(scratch.Path("fifo.ini").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", scratch.Path("zero.ini"));

  struct Case {
    std::string path;
    int loaded;
  } cases[] = {
      {huge, 0},
      {scratch.Path("over.ini"), 0},
      {scratch.Path("fifo.ini"), 0},
      {"/dev/zero", 0},
      {scratch.Path("zero.ini"), 0},
      {scratch.Dir(), 0},
      // Exactly at the limit is still read; bytes after the tenth record do not matter.
      {scratch.Path("atlimit.ini"), 1},
  };
  alarm(10);  // a blocked open or an endless read ends the test instead of hanging it
  for (const Case& c : cases) {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState);
    projectState.settingsPath = c.path;
    EXPECT_EQ(LoadSettings(), c.loaded) << c.path;
    EXPECT_EQ(EncodeSettings(TakePersistedSettings(projectState)), c.loaded ? good : defaults)
        << c.path;
  }
  alarm(0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace tolvik
