/*
 * Checks InstalledHelpDirectoryFor, which takes a bin directory ending in the separator. It
 * returns the bin directory itself until share/tolvik beside it holds ZK_P.html, and that
 * directory from then on, both without a trailing separator. The running program's own help
 * directory must also be non-empty and have no trailing separator.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/HelpDirectory.h"
#include "platform/ProgramDirectory.h"
#include "platform/Utf8Path.h"
#include "support/ScratchPath.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;

TEST(HelpDirectoryTest, PrefersThePageInstalledUnderShare) {
  const std::string scratch = testing::MakeScratchDirectory("tolvik-help-");
  ASSERT_FALSE(scratch.empty());
  const fs::path prefix = PathFromUtf8(scratch);
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "tolvik");
  // Passed with the trailing separator, the form ProgramDirectory returns.
  const std::string bin = Utf8FromPath(prefix / "bin") + kDirectorySeparator;

  // Only the build tree's copy beside the program.
  EXPECT_EQ(InstalledHelpDirectoryFor(bin), Utf8FromPath(prefix / "bin"));
  std::ofstream(prefix / "share" / "tolvik" / "ZK_P.html") << "<html></html>";
  EXPECT_EQ(InstalledHelpDirectoryFor(bin), Utf8FromPath(prefix / "share" / "tolvik"));
  fs::remove_all(prefix);

  // The running program's own: a directory without a trailing separator.
  const std::string own = InstalledHelpDirectory();
  ASSERT_FALSE(own.empty());
  EXPECT_NE(own.back(), kDirectorySeparator);
}

}  // namespace
}  // namespace tolvik
