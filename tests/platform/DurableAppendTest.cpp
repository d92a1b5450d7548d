/*
 * Checks AppendLineDurably. Four threads each append fifty long lines to a file that already holds
 * one line, and every line must come back whole, in its writer's own order, with nothing lost and
 * the earlier line kept. A directory, or a path whose folder is missing, must be refused with a
 * message saying why. The fixture gives each test a fresh directory named from the steady clock's
 * count and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/DurableAppend.h"
#include "platform/Utf8Path.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;

class DurableAppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tolvik-append-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string P(const std::string& name) const { return Utf8FromPath(dir_ / name); }

  fs::path dir_;
};

// Writers side by side, as the workers of a station are: every line comes out
// whole, none lost, and what was there before stays.
TEST_F(DurableAppendTest, LinesOfWritersSideBySideStayWhole) {
  const std::string log = P("board.log");
  std::ofstream(PathFromUtf8(log), std::ios::binary) << "earlier\n";
  constexpr int kWriters = 4;
  constexpr int kLines = 50;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w, &log] {
      for (int i = 0; i < kLines; ++i) {
        std::string error;
        const std::string line = std::to_string(w) + ":" + std::to_string(i) + ":" +
                                 std::string(300, static_cast<char>('a' + w));
        EXPECT_EQ(AppendLineDurably(log, line, error), 1) << error;
      }
    });
  }
  for (std::thread& t : writers) t.join();

  std::ifstream in(PathFromUtf8(log), std::ios::binary);
  std::string first;
  ASSERT_TRUE(std::getline(in, first));
  EXPECT_EQ(first, "earlier");
  std::map<int, int> next;  // each writer's lines come in its own order
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    // The writer number is the line's first character, which holds only while kWriters stays below
    // ten.
    const int w = line[0] - '0';
    ASSERT_EQ(line, std::to_string(w) + ":" + std::to_string(next[w]) + ":" +
                        std::string(300, static_cast<char>('a' + w)));
    ++next[w];
  }
  // 4 writers times 50 lines gives 200 lines after the earlier one.
  EXPECT_EQ(count, kWriters * kLines);
}

TEST_F(DurableAppendTest, APlaceThatTakesNoLineSaysWhy) {
  std::string error;
  // A directory cannot take a line, so the result is 0 and the message quotes the path.
  EXPECT_EQ(AppendLineDurably(Utf8FromPath(dir_), "x", error), 0);
  EXPECT_NE(error.find("cannot open \"" + Utf8FromPath(dir_) + "\""), std::string::npos) << error;
  EXPECT_EQ(AppendLineDurably(P("missing/board.log"), "x", error), 0);
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolvik
