// The Windows halves of the platform: saving, the guarded read, the program's
// places, the command line, the clock.
#include <gtest/gtest.h>
#include <windows.h>
// The system's other headers need windows.h before them.
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Clock.h"
#include "platform/CommandLineQuoting.h"
#include "platform/FileAccess.h"
#include "platform/ProgramDirectory.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "platform/Utf8Path.h"
#include "platform/WideText.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory named from the process id and the test's name, emptied first so
// remains of an earlier run with the same name do not count.
class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tolvik-win-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Resets every entry to normal attributes before removing, since tests leave read-only and
    // hidden files behind.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_);
  }
  std::string P(const std::string& name) const { return Utf8FromPath(dir_ / name); }
  static std::string Read(const std::string& path) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Counts the directory's entries; a save that left a temporary file beside its target would
  // raise the count above one.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  fs::path dir_;
};

TEST_F(WindowsFilesTest, SaveReplacesTheFileWholeAndLeavesNothingBeside) {
  const std::string file = P("tolvik.ini");
  ASSERT_EQ(SaveFileContents(file, "first"), 1);
  ASSERT_EQ(SaveFileContents(file, "second, longer"), 1);
  EXPECT_EQ(Read(file), "second, longer");
  // A shorter save after a longer one must not leave the longer tail: the file reads "3", not
  // "3econd, longer".
  ASSERT_EQ(SaveFileContents(file, "3"), 1);
  EXPECT_EQ(Read(file), "3");
  EXPECT_EQ(Entries(), 1u);

  // A hidden file stays hidden: the replacement takes the old file's attributes.
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(file).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_EQ(SaveFileContents(file, "4"), 1);
  EXPECT_TRUE(GetFileAttributesW(WideFromUtf8(file).c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(Read(file), "4");
}

TEST_F(WindowsFilesTest, SaveKeepsTheOldFileWhenItMayNotBeReplaced) {
  const std::string file = P("locked.ini");
  ASSERT_EQ(SaveFileContents(file, "old"), 1);
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(file).c_str(), FILE_ATTRIBUTE_READONLY));
  // A read-only file refuses the save: 0 is returned, the old contents stay and no temporary file
  // remains.
  EXPECT_EQ(SaveFileContents(file, "new"), 0);
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(Entries(), 1u);
  EXPECT_FALSE(MayRewriteFile(file));

  // A directory with a file's name and the NUL device are refused as targets too.
  fs::create_directories(dir_ / "folder.ini");
  EXPECT_EQ(SaveFileContents(P("folder.ini"), "x"), 0);
  EXPECT_EQ(SaveFileContents("NUL", "x"), 0);
}

TEST_F(WindowsFilesTest, SaveThroughOneOfTwoNamesReachesBoth) {
  const std::string file = P("a.ini");
  ASSERT_EQ(SaveFileContents(file, "old"), 1);
  ASSERT_TRUE(
      CreateHardLinkW(WideFromUtf8(P("b.ini")).c_str(), WideFromUtf8(file).c_str(), nullptr));
  // Both names must show the new contents. A save that put a new file in a.ini's place would leave
  // b.ini with the old contents.
  ASSERT_EQ(SaveFileContents(file, "new contents"), 1);
  EXPECT_EQ(Read(file), "new contents");
  EXPECT_EQ(Read(P("b.ini")), "new contents");
}

TEST_F(WindowsFilesTest, TheGuardedReadRefusesWhatIsNoFileWithoutWaiting) {
  const std::wstring pipeName =
      L"\\\\.\\pipe\\tolvik-test-" + std::to_wstring(GetCurrentProcessId());
  // A one-instance outbound pipe with no client, so opening it to read could wait. kNotRegular for
  // it shows the guarded calls refuse it without waiting.
  const HANDLE pipe =
      CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::ofstream(dir_ / "ten", std::ios::binary) << "0123456789";
  struct Case {
    std::string path;
    FileReadResult expected;
  } cases[] = {
      {Utf8FromWide(pipeName), FileReadResult::kNotRegular},
      {"NUL", FileReadResult::kNotRegular},
      {Utf8FromPath(dir_), FileReadResult::kNotRegular},
      {P("missing"), FileReadResult::kMissing},
      {P("no/such/folder/file"), FileReadResult::kMissing},
      {P("ten"), FileReadResult::kRead},
  };
  // The read and the check must give the same result for each path.
  for (const Case& c : cases) {
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(c.path, 100, bytes), c.expected) << c.path;
    EXPECT_EQ(CheckRegularFile(c.path, 100), c.expected) << c.path;
  }
  std::string bytes;
  // Ten bytes against a limit of nine give kTooLarge, while the same file reads with a limit of
  // 100.
  EXPECT_EQ(ReadRegularFile(P("ten"), 9, bytes), FileReadResult::kTooLarge);
  CloseHandle(pipe);
}

TEST(WindowsPlacesTest, TheProgramAndTheUsersSettingsAreWhereWindowsKeepsThem) {
  const std::string directory = ProgramDirectory();
  ASSERT_GE(directory.size(), 3u);
  EXPECT_EQ(directory.substr(1, 2), ":\\");
  EXPECT_EQ(directory.back(), '\\');
  const std::string program = RunningProgramPath();
  // rfind with a start of 0 matches the directory only as a prefix of the program's path.
  EXPECT_EQ(program.rfind(directory, 0), 0u) << program;
  EXPECT_EQ(program.substr(program.size() - 4), ".exe");
  EXPECT_TRUE(MayAddFilesTo(directory));

  wchar_t appData[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
  // The user's settings go in a tolvik folder under %APPDATA%, with a trailing backslash.
  EXPECT_EQ(UserConfigDirectory(), Utf8FromWide(appData) + "\\tolvik\\");
}

// What the quoting promises, checked against the system's own splitting.
TEST(WindowsCommandLineTest, TheSystemSplitsTheLineBackIntoTheArguments) {
  // Covers the hard cases: an empty argument, spaces, quotes, a trailing backslash that needs
  // quoting, backslashes before a quote, and non-ASCII text.
  const std::vector<std::string> arguments = {"C:\\Program Files\\tolvik\\tolvik.exe",
                                              "flash",
                                              "",
                                              "two words",
                                              "say \"hi\"",
                                              "C:\\my dir\\",
                                              "a\\\\\"b",
                                              "Pr\xC3\xBC"
                                              "fstand \xE6\x97\xA5"};
  int count = 0;
  // The UTF-8 line is widened and split by the system's own CommandLineToArgvW. It must give back
  // the same number of arguments, each equal to the original after conversion back to UTF-8.
  wchar_t** split = CommandLineToArgvW(WideFromUtf8(WindowsCommandLine(arguments)).c_str(), &count);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(count, static_cast<int>(arguments.size()));
  for (int i = 0; i < count; ++i) EXPECT_EQ(Utf8FromWide(split[i]), arguments[i]) << i;
  // CommandLineToArgvW returns one block that must be freed with LocalFree.
  LocalFree(split);
}

// The waits for the dongle sleep 1 ms at a time; on the system's coarse timer each
// would take 15.6 ms.
TEST(WindowsClockTest, ShortSleepsStayShort) {
  RealClock clock;
  // This first sleep stays outside the timing, which keeps any one-time cost out of the
  // measurement.
  clock.SleepMs(1);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) clock.SleepMs(1);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Fifty sleeps at 15.6 ms each would take about 780 ms; staying under 400 ms shows the finer
  // timer is in use.
  EXPECT_LT(elapsed, std::chrono::milliseconds(400));
}

}  // namespace
}  // namespace tolvik
