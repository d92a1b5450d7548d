// Output that cannot be written (`> /dev/full` typed at a terminal, a disk that
// fills): the command finishes its work as usual, says what was lost and fails, so
// that nobody reading it takes nothing for a success.
#include <gtest/gtest.h>

#include "binary/FileFacts.h"
#include "binary/PtyRun.h"
#include "binary/RunProgram.h"
#include "e2e/Json.h"
#include "e2e/ScratchDir.h"

namespace tolvik::binary_testing {
namespace {

using binary_facts::Has;

constexpr const char* kDiskFull = "No space left on device";

struct LostCase {
  const char* name;
  std::vector<std::string> args;  // "DIR/" stands for the test's scratch folder
  const char* who;                // how the complaint begins
  bool recorded;                  // the board's --log line must still be there
};

class LostStandardOutput : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostStandardOutput, FailsTheCommandOnceItsWorkIsDone) {
  e2e::ScratchDir dir;
  // A board that holds the demonstration file, for verify.
  ASSERT_EQ(e2e::RunProgram({"flash", "--simulate", Example("dormex-demo.hex"), "--sim-flash-out",
                             dir / "good.bin"})
                .status,
            0);
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    if (arg.rfind("DIR/", 0) == 0) arg = dir / arg.substr(4);
    args.push_back(arg);
  }
  const PtyOutcome run = RunOnTerminal(args, 80, {}, {}, "/dev/full");
  ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.screen;
  EXPECT_TRUE(Has(run.screen, std::string(GetParam().who) +
                                  ": standard output could not be written: " + kDiskFull))
      << run.screen;
  if (GetParam().recorded) {
    const std::string record = ReadWholeFile(dir / "b.jsonl");
    EXPECT_TRUE(Has(record, "\"status\":0")) << record;
    EXPECT_EQ(ReadWholeFile(dir / "out.bin"), ReadWholeFile(dir / "good.bin"));
  }
}

std::vector<std::string> Flash(std::vector<std::string> more) {
  std::vector<std::string> args = {"flash",       "--simulate",      "--log",
                                   "DIR/b.jsonl", "--sim-flash-out", "DIR/out.bin"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LostStandardOutput,
    ::testing::Values(
        LostCase{"Flash", Flash({Example("dormex-demo.hex")}), "tolvik flash", true},
        LostCase{"FlashJson", Flash({"--json", Example("dormex-demo.hex")}), "tolvik flash", true},
        LostCase{
            "Verify",
            {"verify", "--simulate", "--sim-flash-in", "DIR/good.bin", Example("dormex-demo.hex")},
            "tolvik verify",
            false},
        LostCase{"Connect", {"connect", "--simulate"}, "tolvik connect", false},
        LostCase{"Erase", {"erase", "--simulate"}, "tolvik erase", false},
        LostCase{"Station",
                 {"flash", "--simulate", "--sim-dongles", "2", Example("dormex-demo.hex")},
                 "tolvik flash",
                 false},
        LostCase{"Help", {"--help"}, "tolvik", false},
        LostCase{"HelpOfACommand", {"help", "verify"}, "tolvik help", false},
        LostCase{"CommandHelp", {"flash", "--help"}, "tolvik flash", false},
        LostCase{"Version", {"--version"}, "tolvik", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A board log that opens but cannot take the line (a disk full after the check):
// the board was flashed, its record is lost; the words say both.
TEST(LostBoardRecord, SaysTheBoardWasFlashedAndItsRecordLost) {
  e2e::ScratchDir dir;
  const std::vector<std::string> args = {"flash",
                                         "--simulate",
                                         "--log",
                                         "/dev/full",
                                         "--sim-flash-out",
                                         dir / "out.bin",
                                         Example("dormex-demo.hex")};
  const e2e::ProgramOutcome text = e2e::RunProgram(args);
  EXPECT_EQ(text.status, 1) << text.err;
  EXPECT_TRUE(
      Has(text.err, "flashed, but the board's record could not be written to --log (exit 1)"))
      << text.err;
  EXPECT_FALSE(Has(text.err, "failed during")) << text.err;
  EXPECT_EQ(ReadWholeFile(dir / "out.bin").size(), 63488u);

  std::vector<std::string> json = args;
  json.push_back("--json");
  const e2e::ProgramOutcome stream = e2e::RunProgram(json);
  EXPECT_EQ(stream.status, 1);
  const e2e::JsonValue result = e2e::JsonLines(stream.out).back();
  EXPECT_EQ(result["status"].number, 1);
  EXPECT_TRUE(result["output_failed"].boolean) << stream.out;
  EXPECT_EQ(result["reason"].text, std::string("--log: cannot write \"/dev/full\": ") + kDiskFull);
}

}  // namespace
}  // namespace tolvik::binary_testing
