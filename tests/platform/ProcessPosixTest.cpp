#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/Process.h"

namespace tolvik {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Children of this test process still present, finished (zombie) or not.
int ChildCount() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadText(entry.path() / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // After the command name: state, then the parent's pid.
    char state = 0;
    int parent = 0;
    if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
      ++count;
  }
  return count;
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tolvik-process-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ProcessTest, StartsTheProgramWithEachArgumentWholeAndDoesNotWait) {
  // The program lies in a directory with a blank in its name, and waits for a gate
  // file before it writes down the arguments it received.
  fs::create_directory(dir / "my browser");
  const fs::path program = dir / "my browser" / "show args";
  const fs::path gate = dir / "gate";
  const fs::path out = dir / "out";
  std::ofstream(program) << "#!/bin/sh\n"
                         << "i=0\n"
                         << "while [ ! -e '" << gate.string() << "' ] && [ $i -lt 200 ]; do\n"
                         << "  sleep 0.05; i=$((i+1))\n"
                         << "done\n"
                         << "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out.string()
                         << ".part'\n"
                         << "mv '" << out.string() << ".part' '" << out.string() << "'\n";
  chmod(program.c_str(), 0755);

  const auto before = Clock::now();
  ASSERT_EQ(StartProcess(program.string(), {"/usr/share/help dir/ZK_P.html", "", "a\"b;c"}), 1);
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));  // the program waits 10 s
  EXPECT_FALSE(fs::exists(out));

  std::ofstream(gate) << "go";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(out); }, std::chrono::seconds(20)));
  EXPECT_EQ(ReadText(out), "[/usr/share/help dir/ZK_P.html]\n[]\n[a\"b;c]\n");
  // Once it has ended nothing of it stays behind, not even a zombie.
  EXPECT_TRUE(WaitFor([] { return ChildCount() == 0; }, std::chrono::seconds(10)));
}

TEST_F(ProcessTest, ReportsAProgramThatCannotBeStarted) {
  const fs::path notExecutable = dir / "plain.txt";
  std::ofstream(notExecutable) << "text";
  chmod(notExecutable.c_str(), 0644);
  EXPECT_EQ(StartProcess((dir / "missing").string(), {"x"}), 0);
  EXPECT_EQ(StartProcess("tolvik-no-such-program-on-path", {}), 0);
  EXPECT_EQ(StartProcess("", {}), 0);
  EXPECT_EQ(StartProcess(notExecutable.string(), {}), 0);  // no execute bit, even for root
  // A bare name is searched on PATH.
  EXPECT_EQ(StartProcess("true", {}), 1);
}

TEST_F(ProcessTest, AnInstalledLauncherReceivesTheStartInstead) {
  std::string program;
  std::vector<std::string> arguments;
  SetProcessLauncher([&](const std::string& p, const std::vector<std::string>& a) {
    program = p;
    arguments = a;
    return 0;
  });
  EXPECT_EQ(StartProcess("xdg-open", {"a b"}), 0);
  SetProcessLauncher(nullptr);
  EXPECT_EQ(program, "xdg-open");
  EXPECT_EQ(arguments, std::vector<std::string>{"a b"});
  EXPECT_EQ(StartProcess("true", {}), 1);  // the real launcher again
}

}  // namespace
}  // namespace tolvik
