/*
 * Tests SaveFileContents on POSIX with symbolic links, a hard link and non-regular files in a
 * temporary directory of each test's own. SetUp clears and recreates that directory with a "real"
 * subdirectory that holds every file the links lead to, so a test can count what is left there
 * afterwards. Mode reads with lstat, so for a link it reports the link itself; the tests use it
 * both to see that a link stayed a link and to read a target's permission bits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/SaveFile.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tolvik-save-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first keeps out anything left by an earlier run with the same pid and test name,
    // which would upset the entry count below.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "real");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
  }
  static mode_t Mode(const std::string& path) {
    // Zeroed so that a failed lstat gives mode 0, which matches no file type or permission the
    // tests expect.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
  }

  fs::path dir_;
};

// The user's link stays a link and the file it leads to gets the new bytes with the
// mode it had; nothing is left beside either.
TEST_F(SaveFileTest, SaveThroughLinksWritesTheTargetAndKeepsItsMode) {
  struct Case {
    const char* what;
    const char* link;
    const char* pointsTo;  // as stored in the link
    const char* target;    // the file that must receive the bytes
    bool targetExists;
  } cases[] = {
      {"absolute link", "abs.ini", "", "real/a.ini", true},
      {"relative link", "rel.ini", "real/b.ini", "real/b.ini", true},
      {"link to a link", "chain.ini", "rel2.ini", "real/c.ini", true},
      {"dangling link", "dangling.ini", "real/new/d.ini", "real/new/d.ini", false},
  };
  // The middle step of the "link to a link" case: chain.ini leads to rel2.ini, which leads to
  // real/c.ini.
  fs::create_symlink("real/c.ini", P("rel2.ini"));
  for (const Case& c : cases) {
    const std::string target = P(c.target);
    if (c.targetExists) Write(target, "old", 0600);
    // An empty pointsTo stands for the absolute target path, which is only known once dir_ is set.
    const std::string pointsTo = *c.pointsTo ? std::string(c.pointsTo) : target;
    fs::create_symlink(pointsTo, P(c.link));

    // With umask 022 the new file of the dangling-link case is expected at 0644; the old mask is
    // put back at once so nothing after this save is affected.
    const mode_t oldMask = ::umask(022);
    EXPECT_EQ(SaveFileContents(P(c.link), "new settings"), 1) << c.what;
    ::umask(oldMask);

    EXPECT_TRUE(S_ISLNK(Mode(P(c.link)))) << c.what;
    EXPECT_EQ(fs::read_symlink(P(c.link)).string(), pointsTo) << c.what;
    EXPECT_EQ(Read(target), "new settings") << c.what;
    // Existing targets were written 0600 and must keep that mode; only the newly made one takes
    // the 0644 from the umask.
    EXPECT_EQ(Mode(target) & 07777, c.targetExists ? 0600u : 0644u) << c.what;
  }
  // Only the files the links lead to, no temporary left over.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_ / "real")) ++entries;
  // The directory `new` is the one the dangling-link save had to create; a leftover temporary
  // would make five entries.
  EXPECT_EQ(entries, 4u);  // a.ini, b.ini, c.ini, new/
}

TEST_F(SaveFileTest, PlainFileKeepsItsModeAndASecondNameSeesTheNewBytes) {
  const std::string file = P("real/s.ini");
  Write(file, "old", 0640);
  // Both names share one inode, so the second sees "new" only if the save writes that very file; a
  // new file put in its place would leave this name on "old".
  fs::create_hard_link(file, P("second-name.ini"));
  ASSERT_EQ(SaveFileContents(file, "new"), 1);
  EXPECT_EQ(Mode(file) & 07777, 0640u);
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(Read(P("second-name.ini")), "new");
}

// What is not a regular file is never replaced nor written into.
TEST_F(SaveFileTest, RefusesWhatIsNotARegularFile) {
  ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
  fs::create_symlink(P("fifo"), P("to-fifo.ini"));
  fs::create_symlink("/dev/null", P("to-device.ini"));
  // Two links that lead to each other, so resolving either never reaches a file.
  fs::create_symlink("loop-b.ini", P("loop-a.ini"));
  fs::create_symlink("loop-a.ini", P("loop-b.ini"));
  for (const char* name : {"fifo", "to-fifo.ini", "to-device.ini", "real", "loop-a.ini"}) {
    EXPECT_EQ(SaveFileContents(P(name), "x"), 0) << name;
  }
  EXPECT_TRUE(S_ISFIFO(Mode(P("fifo"))));
  EXPECT_TRUE(S_ISDIR(Mode(P("real"))));
  // /dev/null must still be a character device after the save tried through to-device.ini.
  EXPECT_TRUE(S_ISCHR(Mode("/dev/null")));
}

}  // namespace
}  // namespace tolvik
