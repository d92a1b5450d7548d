/*
 * Checks what `tolvik flash --simulate` reports when a download succeeds or fails, both as text
 * and as a JSON stream. Most tests run the same arguments twice through FlashArgs, once plain and
 * once with --json, and match the last stderr line against the final "result" event. Before each
 * test, the fixture writes small hex images into a scratch directory. The parameterized
 * FailureLine cases inject simulator faults at given request numbers and expect a phase, an exit
 * status and a reason. ExpectSameStory walks a whole JSON stream and ties each log, message,
 * progress and result event back to the text run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <set>

#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"
#include "e2e/TestFiles.h"

namespace tolvik::e2e {
namespace {

// Phases that drive a moving bar; ExpectSameStory requires each of them that appears in a run to
// report at least one percentage strictly between 0 and 100.
const std::set<std::string> kBarPhases = {"mass erase", "page erase", "programming", "verify"};

// What `tolvik flash` is told in these tests, and the same again with --json.
std::vector<std::string> FlashArgs(std::vector<std::string> args, bool json) {
  // The subcommand and --simulate go in front of the caller's arguments, and --json goes after
  // them, so it follows the file path.
  args.insert(args.begin(), {"flash", "--simulate"});
  if (json) args.push_back("--json");
  return args;
}

class FlashOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // one.hex is 16 bytes at address 0, one page for the I2C variant. one-lin.hex puts them at
    // 0x80000 for LIN. too-long.hex runs from 0xF7F0 to 0xF80F. empty.hex holds only the end
    // record.
    HexImage().Fill(0, 16, 1).WriteTo(dir.Path() / "one.hex");
    HexImage().Fill(0x80000, 16, 1).WriteTo(dir.Path() / "one-lin.hex");
    HexImage().Fill(0xF7F0, 32, 5).WriteTo(dir.Path() / "too-long.hex");
    HexImage().WriteTo(dir.Path() / "empty.hex");
  }
  ScratchDir dir;
};

TEST_F(FlashOutputTest, SuccessEndsWithTheSummaryLine) {
  // Three groups: byte count, seconds with one decimal and rate in kB/s with one decimal;
  // regex_match requires the whole line to fit.
  const std::regex summary(
      R"(flashed (\d+) bytes in (\d+\.\d) s \((\d+\.\d) kB/s\) \(simulated\))");
  for (const auto& [variant, file, bytes] :
       {std::tuple{"i2c", "dormex-demo.hex", 7104}, std::tuple{"lin", "velkan-demo.hex", 4544}}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> args{"--variant", variant, "--sim-time", kExamples + "/" + file};
    const TolvikOutcome text = RunTolvik(FlashArgs(args, false));
    const TolvikOutcome json = RunTolvik(FlashArgs(args, true));
    ASSERT_EQ(text.status, 0) << text.err;
    std::smatch m;
    // The summary must be the very last stderr line; any later line makes the match fail.
    const std::string last = Lines(text.err).back();
    ASSERT_TRUE(std::regex_match(last, m, summary)) << last;
    // The time is that of the download on the simulator's clock, as the JSON
    // result gives it to the millisecond.
    const JsonValue result = JsonLines(json.out).back();
    ASSERT_EQ(result["event"].text, "result");
    EXPECT_TRUE(result["simulated"].boolean) << "a run on the simulator says so";
    EXPECT_EQ(std::stoi(m[1]), bytes);
    EXPECT_EQ(result["bytes"].number, bytes);
    const double seconds = result["seconds"].number;
    EXPECT_GT(seconds, 1.0);
    // The text shows one decimal, so 0.05 allows for rounding: a JSON 2.346 s is printed as 2.3,
    // which is 0.046 away.
    EXPECT_NEAR(std::stod(m[2]), seconds, 0.05);
    // The rate is derived as bytes / seconds / 1000: 7104 bytes in 2.0 s gives 3.552, shown as
    // 3.6.
    EXPECT_NEAR(std::stod(m[3]), bytes / seconds / 1000.0, 0.05);
    // --sim-time still ends stdout; it counts the connect too.
    const std::string modeled = Lines(text.out).back();
    // rfind with position 0 is a starts-with test; substr(14) then skips exactly the 14 characters
    // of "modeled time: ".
    ASSERT_EQ(modeled.rfind("modeled time: ", 0), 0u) << modeled;
    EXPECT_NEAR(std::stod(modeled.substr(14)), result["modeled_seconds"].number, 0.005);
    // The modeled time includes the connect, so it must exceed the download seconds alone.
    EXPECT_GT(result["modeled_seconds"].number, seconds);
  }
}

// Exit 0 without a verify says the bytes went out, not that the flash holds them.
TEST_F(FlashOutputTest, NoVerifySaysTheFlashWasNotVerified) {
  const std::vector<std::string> args{"--no-verify", kExamples + "/dormex-demo.hex"};
  const TolvikOutcome text = RunTolvik(FlashArgs(args, false));
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(std::regex_match(
      Lines(text.err).back(),
      std::regex(
          R"(flashed 7104 bytes in \d+\.\d s \(\d+\.\d kB/s\) \(not verified\) \(simulated\))")))
      << Lines(text.err).back();
  const JsonValue result = JsonLines(RunTolvik(FlashArgs(args, true)).out).back();
  EXPECT_FALSE(result["verified"].boolean);
  // Checking the kind as well proves the key holds a real JSON false; operator[] throws on a
  // missing key, and a null value would also read as false.
  EXPECT_EQ(result["verified"].kind, JsonValue::Kind::kBool);
  // A verified flash says nothing of it.
  EXPECT_FALSE(JsonLines(RunTolvik(FlashArgs({kExamples + "/dormex-demo.hex"}, true)).out)
                   .back()
                   .Has("verified"));
}

// Board after board on the simulator: each still says it was simulated.
TEST_F(FlashOutputTest, RepeatKeepsTheSimulatedMark) {
  const std::vector<std::string> args{"--repeat", "--sim-boards", "1",
                                      kExamples + "/dormex-demo.hex"};
  const TolvikOutcome text = RunTolvik(FlashArgs(args, false));
  EXPECT_EQ(text.status, 0) << text.err;
  // With --repeat, each board's summary, still marked simulated, must be followed at once by the
  // line that waits for the board to be removed.
  EXPECT_NE(text.err.find(" (simulated)\nwaiting for the board to be taken away\n"),
            std::string::npos)
      << text.err;
  // Without this flag the loop below would pass even if the JSON stream held no result event at
  // all.
  bool sawResult = false;
  for (const JsonValue& e : JsonLines(RunTolvik(FlashArgs(args, true)).out)) {
    if (e["event"].text != "result") continue;
    sawResult = true;
    EXPECT_TRUE(e["simulated"].boolean);
  }
  EXPECT_TRUE(sawResult);
}

// One injected failure: name labels the test instance, args are flash flags whose .hex names are
// resolved in the scratch directory, status is the expected exit code and phase the word in
// "failed during".
struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* phase;
  // Why, on stderr and in the JSON result: never an empty "Failure:".
  std::string reason;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Deriving from the fixture makes SetUp write the hex files each case refers to.
class FailureLine : public FlashOutputTest, public ::testing::WithParamInterface<FailureCase> {};

// One page of firmware: I2C requests 1 to 4 connect, then page erase (5), write (6),
// verify (7) and run (8). LIN requests 1 to 6 connect, then erase and its status
// (7, 8), write command and data (9, 10), verify and its status (11, 12), the
// checksum word's four (13 to 16) and the restart (17).
TEST_P(FailureLine, NamesThePhaseThatFailed) {
  const FailureCase& c = GetParam();
  std::vector<std::string> args = c.args;
  for (std::string& arg : args) {
    // Only arguments naming a .hex file become scratch paths; fault specs such as "nak@5" and
    // serial numbers pass through unchanged.
    if (arg.find(".hex") != std::string::npos) arg = dir / arg;
  }
  const TolvikOutcome text = RunTolvik(FlashArgs(args, false));
  EXPECT_EQ(text.status, c.status);
  EXPECT_EQ(Lines(text.err).back(), std::string("failed during ") + c.phase + " (exit " +
                                        std::to_string(c.status) + ") (simulated)")
      << text.err;

  const TolvikOutcome json = RunTolvik(FlashArgs(args, true));
  EXPECT_EQ(json.status, c.status);
  const JsonValue result = JsonLines(json.out).back();
  EXPECT_EQ(result["event"].text, "result");
  EXPECT_EQ(result["status"].number, c.status);
  EXPECT_EQ(result["phase"].text, c.phase);
  // A failed run reports no byte count at all, not zero.
  EXPECT_FALSE(result.Has("bytes"));
  std::string reason = c.reason;
  if (const size_t at = reason.find("DIR/"); at != std::string::npos) {
    // Appending an empty component yields the directory with a trailing separator, so
    // "DIR/empty.hex" becomes the real path of empty.hex.
    reason.replace(at, 4, (dir.Path() / "").string());
  }
  // On a terminal each line of it is prefixed; the first says which reason it is.
  EXPECT_NE(text.err.find("tolvik: " + reason.substr(0, reason.find('\n'))), std::string::npos)
      << text.err;
  EXPECT_EQ(result["reason"].text, reason);
}

// The exit codes here are 3 for connect failures, 2 for load failures and 1 for faults after
// connecting; the lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Phases, FailureLine,
    ::testing::Values(
        FailureCase{"Connect",
                    {"--sim-dongle", "garbage", "one.hex"},
                    3,
                    "connect",
                    "connect failed: Data Frame Error (Timeout)"},
        // The simulator's bus holds only its own dongles: the hint names them, not
        // `tolvik list` or --simulate.
        FailureCase{"ConnectToASerialTheSimulatorLacks",
                    {"--serial", "90477968", "one.hex"},
                    3,
                    "connect",
                    "connect failed: no dongle with serial 90477968 could be opened (Device not "
                    "found); the simulator's dongles are 90477967 and, with --sim-dongles N, the "
                    "N-1 serial numbers after it"},
        FailureCase{"LoadEmpty", {"empty.hex"}, 2, "load", "no data records in DIR/empty.hex"},
        FailureCase{"LoadTooLong",
                    {"too-long.hex"},
                    2,
                    "load",
                    "DIR/too-long.hex: Last address in file exceeds addressrange \n Download "
                    "aborted."},
        FailureCase{"MassErase",
                    {"--mass-erase", "--sim-fault", "nak@5", "one.hex"},
                    1,
                    "mass erase",
                    "the dongle answered 0x07: the target did not acknowledge"},
        FailureCase{"PageErase",
                    {"--sim-fault", "nak@5", "one.hex"},
                    1,
                    "page erase",
                    "the dongle answered 0x07: the target did not acknowledge"},
        FailureCase{"PageEraseTimedOutByTheDongle",
                    {"--sim-fault", "dongle-timeout@5", "one.hex"},
                    1,
                    "page erase",
                    "the dongle answered 0x08: the target did not answer"},
        FailureCase{"Programming",
                    {"--sim-fault", "silence@6", "one.hex"},
                    1,
                    "programming",
                    "download failed: Can\u00B4t read data (Timeout)"},
        FailureCase{"Verify",
                    {"--sim-fault", "nak@7", "one.hex"},
                    1,
                    "verify",
                    "the dongle answered 0x07: the target did not acknowledge"},
        FailureCase{"Run",
                    {"--run", "--sim-fault", "nak@8", "one.hex"},
                    1,
                    "run",
                    "run failed: RUN Command Error (No acknowledge for Command)"},
        FailureCase{"LinVerify",
                    {"--variant", "lin", "--sim-fault", "nak@11", "one-lin.hex"},
                    1,
                    "verify",
                    "the dongle answered 0x07: the target did not acknowledge"},
        FailureCase{"LinChecksumWord",
                    {"--variant", "lin", "--sim-fault", "nak@14", "one-lin.hex"},
                    1,
                    "checksum word",
                    "the dongle answered 0x07: the target did not acknowledge"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashOutputTest, QuietShowsOnlyBoxesAndTheResult) {
  // The long --quiet flag on a success leaves stdout empty and stderr with just the summary line.
  TolvikOutcome r = RunTolvik({"flash", "--simulate", "--quiet", dir / "one.hex"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("flashed 16 bytes in ", 0), 0u) << r.err;

  // The short -q form with nak@6, the write request of a one-page I2C download, fails in
  // programming; stdout stays empty and the log's lines show up on stderr, indented by three
  // spaces, after the prefixed box and reason.
  r = RunTolvik({"flash", "--simulate", "-q", "--sim-fault", "nak@6", dir / "one.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The box, every line of it prefixed, the answer that failed the request (the
  // log's "Failure:" line has no word for it), and what the log said of the phase.
  EXPECT_EQ(r.err,
            "tolvik:    Error at 0x0 - 0x10 \ntolvik:  Download aborted.\n"
            "tolvik: the dongle answered 0x07: the target did not acknowledge\n"
            "   Programming ... 16 bytes\n   Error in Write Sequence !\n   Failure: \n \n"
            "   Please connect test board to USB\n"
            "   Press Download and pulse Reset on Hardware before click Start\n"
            "failed during programming (exit 1) (simulated)\n");
}

TEST_F(FlashOutputTest, ProgressOffATerminalIsAWholeLineEveryTenPercent) {
  const TolvikOutcome r =
      RunTolvik({"flash", "--simulate", "--mass-erase", kExamples + "/dormex-demo.hex"});
  ASSERT_EQ(r.status, 0);
  const std::regex progress(R"((mass erase|page erase|programming|verify) (\d+)%)");
  std::vector<std::string> phases;
  int lastPercent = 0;
  const std::vector<std::string> lines = Lines(r.err);
  // Stopping one short skips the final summary line; every line before it must be a progress line.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, progress)) << lines[i];
    const int percent = std::stoi(m[2]);
    // A new phase name may only appear after the previous phase reached 100.
    if (phases.empty() || phases.back() != m[1]) {
      if (!phases.empty()) {
        EXPECT_EQ(lastPercent, 100) << phases.back();
      }
      phases.push_back(m[1]);
    } else {
      // Within one phase, each line must reach a new tenth: 20% then 35% passes (2 to 3), but 20%
      // then 29% fails (2 to 2).
      EXPECT_GT(percent / 10, lastPercent / 10) << lines[i];
    }
    lastPercent = percent;
  }
  EXPECT_EQ(lastPercent, 100);
  // With --mass-erase no page erase phase appears.
  EXPECT_EQ(phases, (std::vector<std::string>{"mass erase", "programming", "verify"}));
  // No carriage return: progress is never redrawn in place off a terminal.
  EXPECT_EQ(r.err.find('\r'), std::string::npos);
}

// The JSON stream says what the terminal says, one object a line.
void ExpectSameStory(const TolvikOutcome& text, const TolvikOutcome& json) {
  EXPECT_EQ(json.status, text.status);
  // In JSON mode nothing may reach stderr; every event goes to stdout.
  EXPECT_EQ(json.err, "");
  const std::vector<JsonValue> events = JsonLines(json.out);
  ASSERT_FALSE(events.empty());
  std::vector<std::string> logs;
  // Each search starts where the last box was found, so messages and errors must appear on stderr
  // in the same order as in the JSON stream.
  size_t boxAt = 0;
  std::string phase;
  // -1 lets the first progress event of a phase compare against something below 0.
  int percent = -1;
  std::set<std::string> phases;
  std::set<std::string> between;  // phases that showed a value between 0 and 100
  for (size_t i = 0; i < events.size(); ++i) {
    const JsonValue& e = events[i];
    ASSERT_EQ(e.kind, JsonValue::Kind::kObject) << e.text;
    const std::string& kind = e["event"].text;
    if (kind == "log") {
      logs.push_back(e["text"].text);
    } else if (kind == "message" || kind == "error") {
      // In the order the terminal shows them, converted the same way.
      std::string shown = "tolvik: " + e["text"].text + "\n";
      // A "tolvik: " prefix goes after every newline but the final one: "a\nb" becomes "tolvik:
      // a\ntolvik: b\n".
      for (size_t at = shown.find('\n'); at + 1 < shown.size(); at = shown.find('\n', at + 1)) {
        shown.insert(at + 1, "tolvik: ");
      }
      boxAt = text.err.find(shown, boxAt);
      ASSERT_NE(boxAt, std::string::npos) << shown;
    } else if (kind == "progress") {
      const int p = static_cast<int>(e["percent"].number);
      ASSERT_TRUE(p >= 0 && p <= 100) << p;
      // A change of phase name marks a new phase, which must open at 0.
      if (e["phase"].text != phase) {
        EXPECT_EQ(p, 0) << "a phase begins at 0: " << e["phase"].text;
        phase = e["phase"].text;
        phases.insert(phase);
      } else {
        // Repeats are errors: the same percentage twice in a row fails this check.
        EXPECT_GT(p, percent) << "only changes are reported, and a phase never goes back";
      }
      if (p > 0 && p < 100) between.insert(phase);
      percent = p;
    } else {
      // Any event kind not handled above fails the run, and the result must be the last event.
      ASSERT_EQ(kind, "result") << "unknown event";
      ASSERT_EQ(i, events.size() - 1) << "the result comes last";
      EXPECT_EQ(e["status"].number, json.status);
      EXPECT_EQ(e["phases"].kind, JsonValue::Kind::kArray);
    }
  }
  EXPECT_EQ(events.back()["event"].text, "result");
  // Log events must match the text run's stdout line for line, in order.
  EXPECT_EQ(logs, Lines(text.out));
  // Where the window's bar moves, so does the reported percentage.
  for (const std::string& name : phases) {
    // A phase outside kBarPhases passes; one inside it must have shown a value between 0 and 100.
    EXPECT_TRUE(!kBarPhases.count(name) || between.count(name)) << name;
  }
}

TEST_F(FlashOutputTest, JsonStreamCarriesEveryLineBoxAndProgressStep) {
  const std::vector<std::vector<std::string>> runs = {
      {"--variant", "lin", "--mass-erase", "--run", kExamples + "/velkan-demo.hex"},
      {kExamples + "/dormex-demo.hex"},
      // A box with a line feed in it, and a log line with the acute accent.
      {dir / "too-long.hex"},
      {"--serial", "12345678", dir / "one.hex"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.back());
    ExpectSameStory(RunTolvik(FlashArgs(args, false)), RunTolvik(FlashArgs(args, true)));
  }
  const TolvikOutcome accent = RunTolvik(FlashArgs({"--serial", "1", dir / "one.hex"}, true));
  EXPECT_NE(accent.out.find("Can\u00B4t find USB-Dongle"), std::string::npos) << accent.out;
  const TolvikOutcome box = RunTolvik(FlashArgs({dir / "too-long.hex"}, true));
  // The box's line feed appears escaped in the JSON as a backslash followed by n.
  EXPECT_NE(box.out.find("addressrange \\n Download aborted."), std::string::npos) << box.out;
}

TEST_F(FlashOutputTest, JsonResultCountsEveryRequestOfEachPhase) {
  const TolvikOutcome r =
      RunTolvik(FlashArgs({"--variant", "lin", "--run", "--trace", dir / "trace.txt", "--sim-time",
                           kExamples + "/velkan-demo.hex"},
                          true));
  ASSERT_EQ(r.status, 0);
  const JsonValue result = JsonLines(r.out).back();
  std::vector<std::string> names;
  double requests = 0;
  double seconds = 0;
  for (const JsonValue& p : result["phases"].items) {
    names.push_back(p["phase"].text);
    requests += p["requests"].number;
    seconds += p["seconds"].number;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"connect", "load", "page erase", "programming",
                                             "verify", "checksum word", "run"}));
  std::ifstream trace(dir.Path() / "trace.txt");
  double written = 0;
  // Each trace line containing " Write " counts as one request, so the phases' request counts must
  // add up to the trace's write lines.
  for (std::string line; std::getline(trace, line);)
    written += line.find(" Write ") != std::string::npos;
  EXPECT_EQ(requests, written);
  // The phases cover the whole modelled run.
  EXPECT_NEAR(seconds, result["modeled_seconds"].number, 0.002);
}

}  // namespace
}  // namespace tolvik::e2e
