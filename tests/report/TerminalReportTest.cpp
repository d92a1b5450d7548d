/*
 * Tests TerminalReport's exact output on two string streams that stand for standard output and
 * standard error, together with the free functions that build result lines and decide on colour.
 * The fixture makes a VirtualClock the active clock for each test and removes it afterwards.
 * Report builds a report with the given terminal, colour and quiet settings, and Sweep feeds it
 * progress as the tracker would. Log lines land on `out`; bars, message boxes, command errors and
 * results land on `err`, boxes and errors with a "tolvik: " prefix.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/Clock.h"
#include "report/Terminal.h"
#include "report/TerminalReport.h"

namespace tolvik {
namespace {

// Only phase, bytes and time are set; the status keeps its default.
FlashOutcome Success(uint64_t bytes, double seconds) {
  FlashOutcome outcome;
  outcome.phase = FlashPhase::kVerify;
  outcome.bytesWritten = bytes;
  outcome.seconds = seconds;
  return outcome;
}

FlashOutcome Failure(std::optional<FlashPhase> phase, int status) {
  FlashOutcome outcome;
  outcome.status = status;
  outcome.phase = phase;
  return outcome;
}

class TerminalReportTest : public ::testing::Test {
 protected:
  // Time stands still unless a test moves it: a bar shows a rate only when it does.
  void SetUp() override { SetActiveClock(&clock); }
  // Cleared so no later code uses a clock that is destroyed with this fixture.
  void TearDown() override { SetActiveClock(nullptr); }
  TerminalReport Report(bool terminal, bool colour = false, bool quiet = false) {
    return TerminalReport(out, err, TerminalTraits{terminal, colour}, quiet);
  }
  // A phase as the tracker reports it: 0 at its start, then each whole percent.
  static void Sweep(FlashReport& report, FlashPhase phase, int stepPercent) {
    report.Progress(phase, 0);
    // For a step of 7 this reports 0, 7, 14, ... 98, then 100.
    for (int p = stepPercent; p < 100; p += stepPercent) report.Progress(phase, p);
    report.Progress(phase, 100);
  }
  VirtualClock clock;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(TerminalReportTest, ResultLines) {
  // 63488 bytes in 13.6 s is about 4668 bytes a second, shown as 4.7 kB/s, so a kB here is 1000
  // bytes.
  EXPECT_EQ(SummaryLine(Success(63488, 13.6)), "flashed 63488 bytes in 13.6 s (4.7 kB/s)");
  // With no bytes written the line gives no rate.
  EXPECT_EQ(SummaryLine(Success(0, 5.0)), "done in 5.0 s; nothing programmed");
  EXPECT_EQ(FailureLine(Failure(FlashPhase::kProgramming, 1)),
            "failed during programming (exit 1)");
  EXPECT_EQ(FailureLine(Failure(FlashPhase::kChecksumWord, 1)),
            "failed during checksum word (exit 1)");
  EXPECT_EQ(FailureLine(Failure(std::nullopt, 2)), "failed (exit 2)");
}

TEST_F(TerminalReportTest, OffATerminalProgressIsWholeLinesAtMostEveryTenPercent) {
  TerminalReport report = Report(false);
  Sweep(report, FlashPhase::kProgramming, 1);
  Sweep(report, FlashPhase::kPageErase, 7);
  // Expected to print nothing.
  report.Progress(FlashPhase::kChecksumWord, 0);  // no bar of its own
  report.Result(Success(7104, 2.08));

  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str().find('\r'), std::string::npos);
  std::istringstream lines(err.str());
  std::vector<std::string> expected;
  // With a step of 1 only the multiples of ten are printed.
  for (int p = 10; p <= 100; p += 10) expected.push_back("programming " + std::to_string(p) + "%");
  // A line comes only when a value enters a new band of ten: 7 stays in 0 to 9 and is dropped, 14
  // enters 10 to 19, 28 shares 20 to 29 with 21 and is dropped; 0 itself prints nothing.
  for (int p : {14, 21, 35, 42, 56, 63, 70, 84, 91, 100})
    expected.push_back("page erase " + std::to_string(p) + "%");
  // 2.08 s rounds to 2.1 s; 7104 / 2.08 is about 3415 bytes a second, hence 3.4 kB/s.
  expected.push_back("flashed 7104 bytes in 2.1 s (3.4 kB/s)");
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  EXPECT_EQ(got, expected);
}

TEST_F(TerminalReportTest, OnATerminalTheBarRedrawsInPlaceAndLogLinesPassAboveIt) {
  TerminalReport report = Report(true);
  report.Progress(FlashPhase::kVerify, 0);
  report.Progress(FlashPhase::kVerify, 40);
  report.LogLine("   Verify Complete.");
  report.MessageBox("Can\xB4t read data");
  report.Progress(FlashPhase::kVerify, 100);
  report.Progress(FlashPhase::kRun, 0);

  EXPECT_EQ(out.str(), "   Verify Complete.\n");
  const std::string e = err.str();
  // One line per phase: every redraw returns to the line's start, and the line
  // ends only when the phase does.
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
  // 40% of a 30-cell bar is 12 filled cells and 18 dots.
  EXPECT_NE(e.find("\rverify        [############..................]  40%"), std::string::npos);
  // The cp1252 byte 0xB4 comes out as U+00B4, and the bar is redrawn straight after the box.
  EXPECT_NE(e.find("tolvik: Can\u00B4t read data\n\rverify"), std::string::npos) << e;
  const std::string full = "\rverify        [##############################] 100%\n";
  EXPECT_EQ(e.substr(e.size() - full.size()), full);
  // Before the box the bar is wiped: blanks over it, back to the start.
  EXPECT_NE(e.find("\r" + std::string(51, ' ') + "\rtolvik: "), std::string::npos) << e;
}

TEST_F(TerminalReportTest, QuietShowsOnlyBoxesErrorsAndTheResult) {
  // Quiet must hold the same both on and off a terminal.
  for (bool terminal : {false, true}) {
    out.str("");
    err.str("");
    TerminalReport report = Report(terminal, false, /*quiet=*/true);
    report.LogLine("Programm...");
    Sweep(report, FlashPhase::kProgramming, 5);
    report.MessageBox("   Error at 0x0 - 0x10 \n Download aborted.");
    report.CommandError("--sim-flash-out: cannot write");
    report.Result(Failure(FlashPhase::kProgramming, 1));
    EXPECT_EQ(out.str(), "");
    // Each line of a multi-line box gets its own prefix.
    EXPECT_EQ(err.str(),
              "tolvik:    Error at 0x0 - 0x10 \ntolvik:  Download aborted.\n"
              "tolvik: --sim-flash-out: cannot write\n"
              "failed during programming (exit 1)\n");
  }
}

TEST_F(TerminalReportTest, ColourOnlyWhenAllowed) {
  // Each call makes a fresh report on the same streams, so `err` collects all three results.
  Report(true, /*colour=*/true).Result(Success(100, 1.0));
  Report(true, /*colour=*/true).Result(Failure(FlashPhase::kConnect, 3));
  Report(true, /*colour=*/false).Result(Success(100, 1.0));
  EXPECT_EQ(err.str(),
            "\x1b[32mflashed 100 bytes in 1.0 s (0.1 kB/s)\x1b[0m\n"
            "\x1b[31mfailed during connect (exit 3)\x1b[0m\n"
            "flashed 100 bytes in 1.0 s (0.1 kB/s)\n");
}

TEST(TerminalTraits, ColourOnATerminalUnlessRefused) {
  struct Case {
    bool tty;
    const char* noColor;
    const char* term;
    bool colour;
  } cases[] = {
      {true, nullptr, "xterm-256color", true},
      {true, "", "xterm", true},
      {true, "1", "xterm", false},
      {true, nullptr, "dumb", false},
      {false, nullptr, "xterm", false},
      {true, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    const TerminalTraits t = TerminalTraitsFor(c.tty, c.noColor, c.term);
    EXPECT_EQ(t.stderrIsTerminal, c.tty);
    EXPECT_EQ(t.colour, c.colour) << c.tty << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)")
                                  << " TERM=" << (c.term ? c.term : "(unset)");
  }
}

}  // namespace
}  // namespace tolvik
