// What a person at a terminal is left with on the screen: the progress bar and the
// rows of a station, drawn in place, fitted to the terminal and to its resizes, and
// without cursor movements on a terminal that has none.
#include <gtest/gtest.h>

#include <regex>

#include "binary/PtyRun.h"
#include "binary/ScreenModel.h"
#include "e2e/HexImage.h"
#include "e2e/ScratchDir.h"

namespace tolvik::binary_testing {
namespace {

// The stretches of the output between carriage returns and line feeds.
std::vector<std::string> Stretches(const std::string& screen) {
  std::vector<std::string> stretches;
  std::string stretch;
  for (char c : screen + '\n') {
    if (c != '\r' && c != '\n') {
      stretch += c;
      continue;
    }
    stretches.push_back(stretch);
    stretch.clear();
  }
  return stretches;
}

TEST(Screen, NothingOfALongerBarStaysBehindAShorterOne) {
  e2e::ScratchDir dir;
  // Long enough over LIN that the time left falls from two digits to one as it
  // programs, and the bar with it.
  e2e::HexImage().Fill(0x80000, 64 * 1024, 7).WriteTo(dir.Path() / "big.hex");
  const PtyOutcome run =
      RunOnTerminal({"flash", "--simulate", "--variant", "lin", dir / "big.hex"}, 80);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  ScreenModel screen(80);
  screen.Feed(run.screen);
  const std::regex bar(
      R"((page erase|programming|verify) +\[[#.]+\] +\d+%( \d+\.\ds [\d.]+ kB/s \d+\.\ds left)?)");
  int bars = 0;
  for (const std::string& line : screen.Lines()) {
    // The log line that follows the bar of programming, where a bar hidden too
    // short left its last character.
    if (line.rfind("   Download", 0) == 0) {
      EXPECT_EQ(line, "   Download complete");
    }
    if (line.find("] ") == std::string::npos) continue;
    ++bars;
    EXPECT_TRUE(std::regex_match(line, bar)) << "[" << line << "]";
  }
  EXPECT_EQ(bars, 3) << run.screen;
}

TEST(Screen, TheBarFollowsTheTerminalWhenItIsResized) {
  size_t resizedAt = std::string::npos;
  const PtyOutcome run =
      RunOnTerminal({"flash", "--simulate", "--sim-realtime", Example("dormex-demo.hex")}, 80, {},
                    [&](const std::string& screen, int master, pid_t) {
                      if (screen.find("programming") == std::string::npos) return false;
                      ResizeTerminal(master, 40);
                      resizedAt = screen.size();
                      return true;
                    });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  ASSERT_NE(resizedAt, std::string::npos);
  // Bars written before the resize may still wait in the terminal's buffer; once a
  // bar fits the narrower terminal, every later one does.
  const std::vector<std::string> after = Stretches(run.screen.substr(resizedAt));
  int narrowBars = 0;
  for (const std::string& stretch : after) {
    if (stretch.find('%') == std::string::npos) continue;
    if (narrowBars == 0 && stretch.size() >= 40u) continue;
    ++narrowBars;
    EXPECT_LT(stretch.size(), 40u) << stretch;
  }
  EXPECT_GT(narrowBars, 0) << run.screen;
}

std::vector<std::string> StationArgs(const std::string& file) {
  return {"flash", "--simulate", "--sim-dongles", "3", file};
}

TEST(Screen, StationRowsFitANarrowTerminalAndStayAboveTheTable) {
  const PtyOutcome run = RunOnTerminal(StationArgs(Example("dormex-demo.hex")), 40);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  // Every row is drawn after an erase of its line; none is wider than the terminal
  // less its last column. (Log lines above the rows may wrap, as any text does.)
  int rows = 0;
  for (size_t at = run.screen.find("\x1b[K"); at != std::string::npos;
       at = run.screen.find("\x1b[K", at + 1)) {
    const size_t end = run.screen.find_first_of("\r\n\x1b", at + 3);
    const std::string row = run.screen.substr(at + 3, end - at - 3);
    ++rows;
    EXPECT_LT(row.size(), 40u) << row;
  }
  EXPECT_GT(rows, 0) << run.screen;
  ScreenModel screen(40);
  screen.Feed(run.screen);
  const std::vector<std::string> lines = screen.Lines();
  size_t table = 0;
  while (table < lines.size() && lines[table].rfind("dongle ", 0) != 0) ++table;
  ASSERT_LT(table, lines.size()) << run.screen;
  // Below the table: its rows and the summary, nothing of the rows drawn in place.
  for (size_t i = table + 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].find("flashed"), std::string::npos) << lines[i];
    EXPECT_EQ(lines[i].find('['), std::string::npos) << lines[i];
  }
}

TEST(Screen, ADumbTerminalGetsNoCursorMovements) {
  const PtyOutcome run = RunOnTerminal(StationArgs(Example("dormex-demo.hex")), 80, {"TERM=dumb"});
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.screen.find('\x1b'), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("90477968: programming 100%"), std::string::npos) << run.screen;
}

// Ctrl-C typed while --repeat waits for the next board: the terminal echoes "^C"
// where the cursor is, and the summary begins on a line of its own.
TEST(Screen, TheSummaryAfterCtrlCBeginsOnItsOwnLine) {
  bool typed = false;
  const PtyOutcome run = RunOnTerminal(
      {"flash", "--simulate", "--repeat", Example("dormex-demo.hex")}, 80, {},
      [&](const std::string& screen, int master, pid_t) {
        if (screen.find("waiting for the board to be taken away") == std::string::npos)
          return false;
        const char ctrlC = '\x03';
        typed = write(master, &ctrlC, 1) == 1;
        return true;
      });
  ASSERT_TRUE(typed);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.screen;
  const size_t summary = run.screen.find("boards: 1 passed, 0 failed");
  ASSERT_NE(summary, std::string::npos) << run.screen;
  ASSERT_GT(summary, 0u);
  EXPECT_EQ(run.screen[summary - 1], '\n') << run.screen;
}

// More dongles than the terminal has lines: the rows that fit are drawn in place,
// the others summed up in one line, and no block is written anew below the last
// one (ten dongles on eight lines once left nearly two thousand row lines behind).
TEST(Screen, RowsOfMoreDonglesThanLinesStayOnTheScreen) {
  constexpr int kLines = 8;
  const PtyOutcome run =
      RunOnTerminal({"flash", "--simulate", "--sim-dongles", "10", Example("dormex-demo.hex")}, 80,
                    {}, {}, {}, kLines);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  ScreenModel screen(80, kLines);
  screen.Feed(run.screen);
  // A row is a serial, blanks and the phase or state; the log lines have a colon
  // after the serial, the table's rows the target.
  const std::regex row(
      R"(904779\d\d +(starting|connect|load|page erase|programming|verify|flashed|failed).*)");
  size_t rows = 0;
  for (const std::string& line : screen.Lines()) rows += std::regex_match(line, row);
  EXPECT_LE(rows, static_cast<size_t>(kLines - 1)) << run.screen;
  EXPECT_NE(run.screen.find("more dongles; the table at the end lists every board"),
            std::string::npos);
}

// A single flash on a dumb terminal prints its progress as whole lines too: no
// carriage return but the one the terminal puts before each line feed.
TEST(Screen, ADumbTerminalGetsProgressLinesNotARedrawnBar) {
  const PtyOutcome run =
      RunOnTerminal({"flash", "--simulate", Example("dormex-demo.hex")}, 80, {"TERM=dumb"});
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  for (size_t at = run.screen.find('\r'); at != std::string::npos;
       at = run.screen.find('\r', at + 1)) {
    ASSERT_EQ(run.screen.compare(at, 2, "\r\n"), 0) << run.screen;
  }
  EXPECT_NE(run.screen.find("\nprogramming 100%\r\n"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace tolvik::binary_testing
