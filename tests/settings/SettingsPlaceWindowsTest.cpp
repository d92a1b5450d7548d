// Where each program keeps each user's settings on Windows: %APPDATA%\tolvik\<program>,
// unless a settings file beside the program may be written (a portable install).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ProgramDirectory.h"
#include "platform/Utf8Path.h"
#include "platform/WideText.h"
#include "settings/SettingsFile.h"
#include "settings/WindowMemory.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;

TEST(SettingsPlaceWindowsTest, EachProgramHasItsFolderUnderTheUsersAppData) {
  wchar_t appData[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
  const std::string roaming = Utf8FromWide(appData);
  EXPECT_EQ(UserSettingsDirectory(kI2cVariant), roaming + "\\tolvik\\dormex\\");
  EXPECT_EQ(UserSettingsDirectory(kLinVariant), roaming + "\\tolvik\\velkan\\");
}

TEST(SettingsPlaceWindowsTest, AFileBesideTheProgramIsUsedOnlyWhileItMayBeWritten) {
  const fs::path folder =
      fs::temp_directory_path() /
      PathFromUtf8("tolvik-portable-\xC3\xBC-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  const std::string exeDirectory = Utf8FromPath(folder) + kDirectorySeparator;
  const std::string beside = exeDirectory + "tolvik.ini";
  const std::string own = "C:\\Users\\someone\\AppData\\Roaming\\tolvik\\dormex\\";

  EXPECT_EQ(SettingsPathFor(exeDirectory, own), own + "tolvik.ini");
  std::ofstream(PathFromUtf8(beside)) << "x";
  EXPECT_EQ(SettingsPathFor(exeDirectory, own), beside);
  SetFileAttributesW(WideFromUtf8(beside).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(SettingsPathFor(exeDirectory, own), own + "tolvik.ini");
  SetFileAttributesW(WideFromUtf8(beside).c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::remove_all(folder);
}

// The window's place and the recent files are kept in the folder of the settings,
// whatever the current directory.
TEST(SettingsPlaceWindowsTest, TheWindowMemoryLiesBesideTheSettings) {
  const std::string own = "C:\\Users\\someone\\AppData\\Roaming\\tolvik\\velkan\\";
  EXPECT_EQ(WindowMemoryPathFor(own + "tolvik.ini", kLinVariant), own + "velkan-window.conf");
}

}  // namespace
}  // namespace tolvik
