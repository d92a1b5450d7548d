/*
 * Tests the regular-file helpers on real files in a temporary directory of each test's own. Each
 * test writes its inputs through Write, then calls ReadRegularFile or CheckRegularFile with a byte
 * limit and compares the FileReadResult; for refusals it also checks that the output string comes
 * back empty. DescribeFileRead is checked on its own, for the text it makes from a result, a path
 * and the limit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/RegularFile.h"
#include "support/NonRegularFiles.h"

namespace tolvik {
namespace {

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep apart parallel test processes and the tests
    // of one run.
    dir_ = std::filesystem::temp_directory_path() /
           ("tolvik-regular-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(RegularFileTest, ReadsAFileUpToItsLimitAndRefusesOneByteMore) {
  const std::string path = Write("ten", "0123456789");
  std::string bytes;
  // A 10-byte file passes with a limit of 10 but not with 9, so the limit is inclusive; the
  // refusal also empties `bytes`, which still held the read before it.
  EXPECT_EQ(ReadRegularFile(path, 10, bytes), FileReadResult::kRead);
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_EQ(ReadRegularFile(path, 9, bytes), FileReadResult::kTooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(CheckRegularFile(path, 9), FileReadResult::kTooLarge);
  // An empty file under a limit of zero still counts as read.
  EXPECT_EQ(ReadRegularFile(Write("empty", ""), 0, bytes), FileReadResult::kRead);
}

// None of these may block or read without end: each is refused from its type alone.
TEST_F(RegularFileTest, RefusesWhatIsNotARegularFileWithoutReadingIt) {
  const testing::NonRegularFiles special(dir_.string());
  ASSERT_TRUE(special.Made());
  struct Case {
    std::string path;
    FileReadResult expected;
  } cases[] = {
      {special.Pipe(), FileReadResult::kNotRegular},
      {special.Device(), FileReadResult::kNotRegular},
      {dir_.string(), FileReadResult::kNotRegular},
      {(dir_ / "absent").string(), FileReadResult::kMissing},
      {(dir_ / "absent" / "below").string(), FileReadResult::kMissing},
  };
  for (const Case& c : cases) {
    // Seeded with "stale" so the check below shows that each refusal clears the output rather than
    // leaving it as it was.
    std::string bytes = "stale";
    EXPECT_EQ(ReadRegularFile(c.path, 1 << 20, bytes), c.expected) << c.path;
    EXPECT_TRUE(bytes.empty()) << c.path;
    EXPECT_EQ(CheckRegularFile(c.path, 1 << 20), c.expected) << c.path;
  }
}

TEST_F(RegularFileTest, DescribesEachRefusalWithThePath) {
  // A successful read is described by an empty string.
  EXPECT_EQ(DescribeFileRead(FileReadResult::kRead, "a.hex", 1), "");
  EXPECT_EQ(DescribeFileRead(FileReadResult::kNotRegular, "/dev/zero", 1),
            "/dev/zero: not a regular file (a directory, device or pipe cannot be read)");
  EXPECT_EQ(DescribeFileRead(FileReadResult::kTooLarge, "big.ini", 1048576),
            "big.ini: larger than 1048576 bytes, too large to be read");
}

}  // namespace
}  // namespace tolvik
