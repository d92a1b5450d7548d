// The progress bar on a real pseudo-terminal: redrawn in place only when standard
// output goes to the same terminal, and never wider than the terminal.
#include <gtest/gtest.h>
#include <pty.h>

#include <cerrno>

#include "binary/TolvikProcess.h"

namespace tolvik::binary_testing {
namespace {

struct TerminalRun {
  std::string screen;  // all the terminal received
  int status = -1;
};

// Runs a simulated flash with stderr on a terminal `columns` wide; stdout on the
// same terminal, or on a pipe read to its end as `| cat` would.
TerminalRun FlashOnTerminal(int columns, bool stdoutPiped) {
  int pipeFds[2] = {-1, -1};
  if (stdoutPiped && pipe(pipeFds) != 0) return {};
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (stdoutPiped) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      close(pipeFds[1]);
    }
    unsetenv("COLUMNS");
    const std::string path = TolvikPath();
    const std::string file = Example("dormex-demo.hex");
    execl(path.c_str(), path.c_str(), "flash", "--simulate", file.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  TerminalRun run;
  if (pid < 0) return run;
  if (stdoutPiped) close(pipeFds[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.screen.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed the terminal
    }
  }
  if (stdoutPiped) {
    while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
    close(pipeFds[0]);
  }
  close(master);
  waitpid(pid, &run.status, 0);
  return run;
}

// The stretches of the screen between carriage returns and line feeds that show a bar.
std::vector<std::string> BarStretches(const std::string& screen) {
  std::vector<std::string> bars;
  std::string stretch;
  for (char c : screen + '\n') {
    if (c != '\r' && c != '\n') {
      stretch += c;
      continue;
    }
    if (stretch.find('%') != std::string::npos) bars.push_back(stretch);
    stretch.clear();
  }
  return bars;
}

TEST(Terminal, TheBarIsRedrawnInPlaceAndFitsTheWidth) {
  for (int columns : {80, 40, 20}) {
    SCOPED_TRACE(columns);
    const TerminalRun run = FlashOnTerminal(columns, false);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    const std::vector<std::string> bars = BarStretches(run.screen);
    ASSERT_FALSE(bars.empty()) << run.screen;
    for (const std::string& bar : bars) EXPECT_LT(static_cast<int>(bar.size()), columns) << bar;
    EXPECT_NE(run.screen.find("\rverify"), std::string::npos) << run.screen;
    // Programming and verify tell their pace once the terminal has room for it.
    if (columns == 80) {
      EXPECT_NE(run.screen.find("kB/s"), std::string::npos) << run.screen;
    }
  }
}

TEST(Terminal, OutputPipedAwayGetsWholeProgressLinesOnTheTerminal) {
  const TerminalRun run = FlashOnTerminal(80, true);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  // Every progress line ends with the terminal's own line end: nothing redrawn.
  for (const std::string& bar : BarStretches(run.screen)) {
    EXPECT_EQ(bar.find('['), std::string::npos) << bar;
  }
  EXPECT_NE(run.screen.find("programming 100%\r\n"), std::string::npos) << run.screen;
  EXPECT_EQ(run.screen.find("Verify Complete"), std::string::npos) << "the log went to the pipe";
}

}  // namespace
}  // namespace tolvik::binary_testing
