#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"
#include "e2e/TestFiles.h"

namespace tolvik::e2e {
namespace {

// How close the plan's time must come to the simulated run's, per phase. Both use
// the simulator's one schedule of USB, dongle, bus and flash, and the link reads
// each answer the moment it is readable, so today they agree to the millisecond.
// The margin is what the link may spend on its own without the plan knowing, a
// millisecond here and there; a millisecond per request, which a change in the
// link's waiting would cost, is already more than it allows.
constexpr double kToleranceSeconds = 0.002;
constexpr double kToleranceShare = 0.005;

struct PlanCase {
  const char* name;
  std::vector<std::string> args;  // variant and flash flags
  const char* file;               // in the examples, or written by the test
  // The simulated target starts from the flash a download of the file left, so
  // that a run without programming verifies successfully.
  bool programmedFirst = false;
};

// Firmware with gaps over several pages and erase blocks, as in the whole-download
// tests.
void WriteTestFirmware(const ScratchDir& dir) {
  HexImage()
      .Fill(0x0000, 0x0A45, 0x11)
      .Fill(0x2000, 0x0100, 0x5A)
      .Fill(0xF700, 0x100, 0xC3)
      .WriteTo(dir.Path() / "gaps-i2c.hex");
  HexImage()
      .Fill(0x80000, 0x40, 0x21)
      .Fill(0x80400, 0x0800, 0x42)
      .Fill(0x87E00, 0x0400, 0x07)
      .Fill(0x90000, 0x0140, 0x99)
      .WriteTo(dir.Path() / "gaps-lin.hex");
  // A verify without programming compares page 0 with the word at 0x14 set aside
  // (erased); with the file's own word written, and that word erased, page 0 verifies.
  HexImage()
      .Fill(0x80000, 0x40, 0x21)
      .Put(0x80014, {0xFF, 0xFF, 0xFF, 0xFF})
      .Fill(0x80400, 0x0800, 0x42)
      .Fill(0x90000, 0x0140, 0x99)
      .WriteTo(dir.Path() / "gaps-lin-erased-word.hex");
}

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlanAgainstRun : public ::testing::TestWithParam<PlanCase> {
 protected:
  std::string File() const {
    const std::string name = GetParam().file;
    return name.rfind("gaps-", 0) == 0 ? dir / name : kExamples + "/" + name;
  }
  ScratchDir dir;
};

TEST_P(PlanAgainstRun, RequestsAndBytesMatchExactlyAndTimeClosely) {
  WriteTestFirmware(dir);
  std::vector<std::string> plan{"plan", "--json"};
  std::vector<std::string> flash{"flash", "--simulate", "--json"};
  for (auto* args : {&plan, &flash}) {
    args->insert(args->end(), GetParam().args.begin(), GetParam().args.end());
    args->push_back(File());
  }
  if (GetParam().programmedFirst) {
    std::vector<std::string> first{"flash", "--simulate", "--sim-flash-out", dir / "flash.bin"};
    first.insert(first.end(), GetParam().args.begin(), GetParam().args.end());
    first.erase(std::find(first.begin(), first.end(), "--no-program"));
    first.push_back(File());
    ASSERT_EQ(RunTolvik(first).status, 0);
    flash.insert(flash.begin() + 2, {"--sim-flash-in", dir / "flash.bin"});
  }
  const TolvikOutcome planned = RunTolvik(plan);
  const TolvikOutcome ran = RunTolvik(flash);
  ASSERT_EQ(planned.status, 0) << planned.out << planned.err;
  ASSERT_EQ(ran.status, 0) << ran.out;

  const std::vector<JsonValue> events = JsonLines(planned.out);
  ASSERT_EQ(events.size(), 2u) << planned.out;
  const JsonValue& p = events[0];
  ASSERT_EQ(p["event"].text, "plan");
  std::vector<JsonValue> measured = JsonLines(ran.out).back()["phases"].items;
  // Connecting depends on the dongle, not on the file; loading sends nothing.
  ASSERT_GE(measured.size(), 2u);
  EXPECT_EQ(measured[0]["phase"].text, "connect");
  EXPECT_EQ(measured[1]["phase"].text, "load");
  EXPECT_EQ(measured[1]["requests"].number, 0);
  measured.erase(measured.begin(), measured.begin() + 2);

  const std::vector<JsonValue>& phases = p["phases"].items;
  ASSERT_EQ(phases.size(), measured.size());
  double requests = 0, bytes = 0, seconds = 0;
  for (size_t i = 0; i < phases.size(); ++i) {
    const JsonValue& want = phases[i];
    const JsonValue& got = measured[i];
    SCOPED_TRACE(want["phase"].text);
    EXPECT_EQ(want["phase"].text, got["phase"].text);
    EXPECT_EQ(want["requests"].number, got["requests"].number);
    EXPECT_EQ(want["bytes"].number, got["bytes"].number);
    const double planSeconds = want["seconds"].number;
    EXPECT_NEAR(planSeconds, got["seconds"].number,
                std::max(kToleranceSeconds, kToleranceShare * got["seconds"].number));
    requests += want["requests"].number;
    bytes += want["bytes"].number;
    seconds += planSeconds;
  }
  EXPECT_EQ(p["total"]["requests"].number, requests);
  EXPECT_EQ(p["total"]["bytes"].number, bytes);
  EXPECT_NEAR(p["total"]["seconds"].number, seconds, 0.001);
  EXPECT_EQ(events[1]["event"].text, "result");
  EXPECT_EQ(events[1]["status"].number, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, PlanAgainstRun,
    ::testing::Values(
        PlanCase{"I2cExample", {}, "dormex-demo.hex"},
        PlanCase{"I2cMassEraseAndRun", {"--mass-erase", "--run"}, "dormex-demo.hex"},
        PlanCase{"I2cWithoutVerify", {"--no-verify"}, "dormex-demo.hex"},
        PlanCase{"I2cGaps", {}, "gaps-i2c.hex"},
        PlanCase{"LinExample", {"--variant", "lin"}, "velkan-demo.hex"},
        PlanCase{
            "LinMassEraseAndRun", {"--variant", "lin", "--mass-erase", "--run"}, "velkan-demo.hex"},
        PlanCase{"LinVerifyOnly",
                 {"--variant", "lin", "--no-program", "--checksum", "file"},
                 "gaps-lin-erased-word.hex",
                 true},
        PlanCase{"LinSmallFlash", {"--variant", "lin", "--sim-cpu", "5510"}, "velkan-demo.hex"},
        PlanCase{"LinGapsAcrossEraseBlocks", {"--variant", "lin"}, "gaps-lin.hex"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanTable, ShowsTheFiguresOfTheJsonPlan) {
  const std::string file = kExamples + "/velkan-demo.hex";
  const TolvikOutcome table = RunTolvik({"plan", "--variant", "lin", "--run", file});
  const TolvikOutcome json = RunTolvik({"plan", "--variant", "lin", "--run", "--json", file});
  ASSERT_EQ(table.status, 0);
  EXPECT_EQ(table.err, "");
  const JsonValue plan = JsonLines(json.out).front();
  const std::regex row(R"((\S+(?: \S+)?) +(\d+) +(\d+) +(\d+\.\d\d) s)");
  std::vector<JsonValue> expected = plan["phases"].items;
  JsonValue total = plan["total"];
  total.members["phase"].text = "total";
  expected.push_back(total);
  size_t next = 0;
  for (const std::string& line : Lines(table.out)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    ASSERT_LT(next, expected.size()) << line;
    const JsonValue& want = expected[next++];
    EXPECT_EQ(m[1], want["phase"].text);
    EXPECT_EQ(std::stod(m[2]), want["requests"].number) << line;
    EXPECT_EQ(std::stod(m[3]), want["bytes"].number) << line;
    EXPECT_NEAR(std::stod(m[4]), want["seconds"].number, 0.005) << line;
  }
  EXPECT_EQ(next, expected.size()) << table.out;
}

}  // namespace
}  // namespace tolvik::e2e
