#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/HelpDirectory.h"
#include "platform/ProgramDirectory.h"
#include "support/ScratchPath.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;

TEST(HelpDirectoryTest, PrefersThePageInstalledUnderShare) {
  const std::string scratch = testing::MakeScratchDirectory("tolvik-help-");
  ASSERT_FALSE(scratch.empty());
  const fs::path prefix = scratch;
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "tolvik");
  const std::string bin = (prefix / "bin").string() + "/";

  // Only the build tree's copy beside the program.
  EXPECT_EQ(InstalledHelpDirectoryFor(bin), (prefix / "bin").string());
  std::ofstream(prefix / "share" / "tolvik" / "ZK_P.html") << "<html></html>";
  EXPECT_EQ(InstalledHelpDirectoryFor(bin), (prefix / "share" / "tolvik").string());
  fs::remove_all(prefix);

  // The running program's own: a directory without a trailing '/'.
  const std::string own = InstalledHelpDirectory();
  ASSERT_FALSE(own.empty());
  EXPECT_NE(own.back(), '/');
}

}  // namespace
}  // namespace tolvik
