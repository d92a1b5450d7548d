// Texts from outside the program (a file's name, the target's identity, what a
// station's workers say) reach the terminal with their control characters made
// visible: none of them may colour the screen, retitle the window, clear it or
// begin a line of its own. The JSON stream and the board log carry them escaped
// as JSON escapes them.
#include <gtest/gtest.h>

#include <fstream>

#include "binary/FileFacts.h"
#include "binary/RunProgram.h"
#include "binary/TolvikProcess.h"
#include "e2e/ScratchDir.h"

namespace tolvik::binary_testing {
namespace {

using binary_facts::Has;

// A name that sets a colour and the window's title, rings the bell and begins a
// line of its own.
const std::string kHostileName = "esc\x1b[31mRED\x1b]0;PWNED\a\nnew.hex";
const std::string kShownName = "esc\\e[31mRED\\e]0;PWNED\\a\\nnew.hex";
// A target whose identity text retitles the window and clears the screen.
const std::string kHostileIdentity = "X\x1b]0;OWNED\a\x1b[2J";
const std::string kShownIdentity = "X\\e]0;OWNED\\a\\e[2J";

// The first control character other than a line feed, or 0 when there is none.
char FirstControl(const std::string& text) {
  for (char c : text) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return c;
  }
  return 0;
}

struct OutsideCase {
  const char* name;
  std::vector<std::string> args;  // "DIR/" stands for the scratch folder
  std::string shown;              // what the terminal must show instead
};

class OutsideText : public ::testing::TestWithParam<OutsideCase> {
 protected:
  void SetUp() override {
    std::ifstream demo(Example("dormex-demo.hex"), std::ios::binary);
    std::ofstream(dir / ("present-" + kHostileName), std::ios::binary) << demo.rdbuf();
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
      if (arg.rfind("DIR/", 0) == 0) arg = dir / arg.substr(4);
      args.push_back(arg);
    }
    return args;
  }
  e2e::ScratchDir dir;
};

TEST_P(OutsideText, IsShownWithItsControlCharactersVisible) {
  const e2e::ProgramOutcome run = e2e::RunProgram(Args());
  EXPECT_EQ(FirstControl(run.out + run.err), 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out + run.err, GetParam().shown)) << run.out << run.err;
}

// The JSON stream and the board log are read by programs: the target's text stays
// whole there, escaped as JSON escapes it.
TEST(OutsideTextInJson, IsEscapedAsBefore) {
  e2e::ScratchDir dir;
  const e2e::ProgramOutcome run =
      e2e::RunProgram({"flash", "--simulate", "--json", "--log", dir / "b.jsonl", "--sim-identity",
                       kHostileIdentity, Example("dormex-demo.hex")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string escaped = "X\\u001b]0;OWNED\\u0007\\u001b[2J";
  EXPECT_TRUE(Has(run.out, "\"Connected to " + escaped)) << run.out;
  EXPECT_TRUE(Has(ReadWholeFile(dir / "b.jsonl"), "\"identity\":\"" + escaped))
      << ReadWholeFile(dir / "b.jsonl");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OutsideText,
    ::testing::Values(
        OutsideCase{"MissingFile",
                    {"flash", "--simulate", "DIR/" + kHostileName},
                    kShownName + ": File Open Error (No such file or directory)"},
        OutsideCase{
            "Identity",
            {"flash", "--simulate", "--sim-identity", kHostileIdentity, Example("dormex-demo.hex")},
            "Connected to " + kShownIdentity},
        OutsideCase{"IdentityOnConnect",
                    {"connect", "--simulate", "--sim-identity", kHostileIdentity},
                    "Connected to " + kShownIdentity},
        OutsideCase{"StationLines",
                    {"flash", "--simulate", "--sim-dongles", "2", "--sim-identity",
                     kHostileIdentity, Example("dormex-demo.hex")},
                    "90477968: Connected to " + kShownIdentity},
        OutsideCase{"StationRefusal",
                    {"flash", "--simulate", "--sim-dongles", "2", "DIR/" + kHostileName},
                    kShownName},
        OutsideCase{"InfoOfTwoFiles",
                    {"info", "DIR/present-" + kHostileName, Example("dormex-demo.hex")},
                    "present-" + kShownName + ": Intel HEX"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::binary_testing
