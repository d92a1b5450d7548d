#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/DurableAppend.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "platform/Utf8Path.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;

// A folder and file named outside ASCII, as a user in Vienna or Tokyo names them:
// every way tolvik reaches a file takes the UTF-8 name to the same file.
TEST(NonAsciiPathTest, EveryFileCallReachesTheSameFileByItsUtf8Name) {
  const std::string folder =
      Utf8FromPath(fs::temp_directory_path()) +
      "/tolvik-Pr\xC3\xBC"
      "fstand-\xE6\x97\xA5-" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::string file = folder + "/Firmware \xE2\x82\xAC.bin";
  std::error_code ignored;
  fs::remove_all(PathFromUtf8(folder), ignored);

  // The save makes the missing folder too.
  ASSERT_EQ(SaveFileContents(file, "abc"), 1);
  EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(file)));
  EXPECT_EQ(Utf8FromPath(PathFromUtf8(file)), file);
  std::string bytes;
  EXPECT_EQ(ReadRegularFile(file, 10, bytes), FileReadResult::kRead);
  EXPECT_EQ(bytes, "abc");
  EXPECT_EQ(CheckRegularFile(file, 10), FileReadResult::kRead);
  EXPECT_EQ(CheckRegularFile(folder, 10), FileReadResult::kNotRegular);

  std::string error;
  ASSERT_EQ(AppendLineDurably(file, "de", error), 1) << error;
  EXPECT_EQ(ReadRegularFile(file, 10, bytes), FileReadResult::kRead);
  EXPECT_EQ(bytes, "abcde\n");

  std::FILE* opened = OpenFileUtf8(file, "rb");
  ASSERT_NE(opened, nullptr);
  char head[3] = {};
  EXPECT_EQ(std::fread(head, 1, 3, opened), 3u);
  std::fclose(opened);
  EXPECT_EQ(std::string(head, 3), "abc");
  fs::remove_all(PathFromUtf8(folder), ignored);
}

}  // namespace
}  // namespace tolvik
