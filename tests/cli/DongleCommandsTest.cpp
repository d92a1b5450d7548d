/*
 * These tests run the tolvik program against the simulated dongle for connect, run and flash,
 * checking standard output lines, standard error and exit status. Statuses are read as 0 for
 * success, 1 for a refused or unanswered request, 2 for a usage error and 3 when no dongle is
 * connected. Simulator options pick the dongle kind, the target CPU and identity, a fault at the
 * N-th request, modeled time and a driver trace. Before each test, the fixture writes a one-page
 * HEX file into its scratch directory, which the flash tests download.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "e2e/HexImage.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"

namespace tolvik::e2e {
namespace {

// 24 characters; the link turns the last two into blanks.
const std::string kIdentity = "I2C TARGET 5512 REV1.0  ";
// The two connect hints that follow a failed request in the output.
constexpr const char* kConnectHint = "   Please connect test board to USB";
constexpr const char* kPressDownload =
    "   Press Download and pulse Reset on Hardware before click Start";

// One page of firmware at address 0: in the I2C variant Start takes requests 1 to 4
// (initialisation, identity, two revision texts), then come the page erase (5), the
// write (6), the verify (7) and the run packet (8).
class DongleCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HexImage().Fill(0, 16, 1).WriteTo(dir.Path() / "one.hex");
    // The path is kept as a string, ready to pass as a program argument.
    onePage = dir / "one.hex";
  }
  ScratchDir dir;
  std::string onePage;
};

TEST_F(DongleCommandsTest, ConnectShowsTheTargetAndTheDongleRevisions) {
  const auto r = RunTolvik({"connect", "--simulate", "--sim-identity", kIdentity});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  // The line repeats all 24 characters, trailing blanks included.
  EXPECT_EQ(lines[0], "Connected to " + kIdentity);
  // The dongle's 30 characters replace the placeholder that a failed read leaves.
  for (const auto& [line, label] :
       {std::pair{lines[1], "dongle firmware: "}, std::pair{lines[2], "dongle hardware: "}}) {
    EXPECT_EQ(line.rfind(label, 0), 0u) << line;
    // Exactly 30 characters after the label, none of them the placeholder text, shows that the
    // reply came from the dongle.
    EXPECT_EQ(line.size(), std::string(label).size() + 30) << line;
    EXPECT_EQ(line.find("abcdefghijklmnopqrstuvwxyz1234"), std::string::npos) << line;
  }
}

TEST_F(DongleCommandsTest, ConnectToTheWrongDongleKind) {
  // A LIN target behind an I2C dongle fails detection with status 3, and the error goes to
  // standard output.
  const auto r = RunTolvik({"connect", "--simulate", "--variant", "lin", "--sim-dongle", "i2c"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "   Error in Communication: Detect I2C-Dongle\n");
}

TEST_F(DongleCommandsTest, MessageBoxesGoToStandardErrorInUtf8) {
  // A 5510 LIN target is announced with a box; a dongle of another serial number is
  // not found, and the headline's acute accent arrives as UTF-8.
  auto r = RunTolvik({"connect", "--simulate", "--variant", "lin", "--sim-cpu", "5510"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tolvik: 5510\n");
  EXPECT_EQ(Lines(r.out)[0], "Connected to  5510");

  r = RunTolvik({"connect", "--simulate", "--serial", "12345678"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "   Error in Communication: Can\u00B4t find USB-Dongle, please check\n");
}

TEST_F(DongleCommandsTest, RunStartsTheProgramAfterConnecting) {
  auto r = RunTolvik({"run", "--simulate", "--sim-identity", kIdentity});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"Connected to " + kIdentity, "ARM running ...",
                                                    " ", "   For new Download", kPressDownload}));

  // Request 5 is refused, giving exit 1; after the first line, the output shows the sequence error
  // and both hints.
  r = RunTolvik({"run", "--simulate", "--sim-fault", "nak@5"});
  EXPECT_EQ(r.status, 1);
  const auto lines = Lines(r.out);
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + 1, lines.end()),
      (std::vector<std::string>{"   Error in Command Sequence !", kConnectHint, kPressDownload}));

  // A faulty dongle is a connection failure, status 3, with a single line of output.
  r = RunTolvik({"run", "--simulate", "--sim-dongle", "faulty"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "   Error in Communication: Dongle not Ok\n");
}

struct FlashCase {
  const char* name;
  std::vector<std::string> extraArgs;
  int status;
};

// Inherits the fixture, so each case downloads onePage.
class FlashStatus : public DongleCommandsTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashStatus, ExitStatusNamesWhatWentWrong) {
  std::vector<std::string> args{"flash", "--simulate", onePage};
  args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());
  EXPECT_EQ(RunTolvik(args).status, GetParam().status);
}

// The request numbers follow the fixture's count: 5 page erase, 6 write, 7 verify, 8 run. An
// unknown checksum source or fault kind is a usage error, status 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlashStatus,
    ::testing::Values(FlashCase{"Success", {}, 0}, FlashCase{"SuccessAndRun", {"--run"}, 0},
                      FlashCase{"NotConnected", {"--sim-dongle", "garbage"}, 3},
                      FlashCase{"EraseRefused", {"--sim-fault", "nak@5"}, 1},
                      FlashCase{"WriteUnanswered", {"--sim-fault", "silence@6"}, 1},
                      FlashCase{"VerifyRefused", {"--sim-fault", "nak@7"}, 1},
                      FlashCase{"RunRefused", {"--run", "--sim-fault", "nak@8"}, 1},
                      FlashCase{"UnknownChecksumSource", {"--checksum", "crc32"}, 2},
                      FlashCase{"UnknownFault", {"--sim-fault", "melt@1"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DongleCommandsTest, SimulatorOptionsNeedTheSimulator) {
  // Also an option given with its default value: it would silently go unused.
  for (const auto& option :
       {std::vector<std::string>{"--sim-time"}, std::vector<std::string>{"--sim-cpu", "5512"}}) {
    std::vector<std::string> args{"flash", onePage};
    args.insert(args.end(), option.begin(), option.end());
    const auto r = RunTolvik(args);
    EXPECT_EQ(r.status, 2) << option[0];
    EXPECT_EQ(r.out, "") << option[0];
  }
}

TEST_F(DongleCommandsTest, FilesThatGiveNothingToDownloadAreUsageErrors) {
  HexImage().WriteTo(dir.Path() / "empty.hex");
  // The I2C flash ends at 63488 = 0xF800, just 16 bytes above 0xF7F0, where too-long.hex starts
  // its data.
  HexImage().Fill(0xF7F0, 32, 5).WriteTo(dir.Path() / "too-long.hex");

  auto r = RunTolvik({"flash", "--simulate", dir / "empty.hex"});
  EXPECT_EQ(r.status, 2);
  r = RunTolvik({"flash", "--simulate", dir / "too-long.hex"});
  EXPECT_EQ(r.status, 2);
  // The message begins with the file name, so only the part after it is matched.
  EXPECT_NE(
      r.err.find(": Last address in file exceeds addressrange \ntolvik:  Download aborted.\n"),
      std::string::npos)
      << r.err;
  r = RunTolvik({"flash", "--simulate", dir / "missing.hex"});
  EXPECT_EQ(r.status, 2);
}

TEST_F(DongleCommandsTest, FlashIsNotAttemptedWithoutAConnection) {
  // Without --variant the target is I2C, so a LIN dongle fails detection.
  const auto r = RunTolvik({"flash", "--simulate", "--sim-dongle", "lin", "--sim-flash-out",
                            dir / "after.bin", onePage});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"   Error in Communication: Detect LIN-Dongle"});
  // The flash file is still written, and shows the flash untouched.
  EXPECT_EQ(ReadBytes(dir.Path() / "after.bin"), std::vector<uint8_t>(63488, 0xFF));
}

TEST_F(DongleCommandsTest, LinFlashOptionsStillApply) {
  // The LIN program forces page erase, program and verify at start-up; the
  // command line can still ask for a mass erase alone.
  HexImage().Fill(0x80000, 16, 1).WriteTo(dir.Path() / "one-lin.hex");
  // Here --no-verify comes together with --no-program; the same request without --no-program is
  // refused for LIN.
  const auto r = RunTolvik({"flash", "--simulate", "--variant", "lin", "--mass-erase",
                            "--no-program", "--no-verify", dir / "one-lin.hex"});
  EXPECT_EQ(r.status, 0);
  const auto lines = Lines(r.out);
  // Four lines, with the mass erase's start and end at lines[1] and lines[3]; the other two are
  // not checked.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Mass Erasing ...");
  EXPECT_EQ(lines[3], "Mass Erasing ok");
}

TEST_F(DongleCommandsTest, TimeoutBoundsTheWaitForASilentDongle) {
  const std::regex modeled(R"(modeled time: (\d+\.\d\d) s)");
  // Reads the last output line: for example, modeled time: 10.02 s gives 10.02. A line that does
  // not match fails the test and yields -1.
  auto seconds = [&](const std::string& out) {
    std::smatch m;
    const std::string last = Lines(out).back();
    EXPECT_TRUE(std::regex_match(last, m, modeled)) << last;
    return m.empty() ? -1.0 : std::stod(m[1]);
  };
  // Silence on the first request leaves the wait to the default timeout, so at least 10 modeled
  // seconds pass.
  auto r = RunTolvik({"connect", "--simulate", "--sim-time", "--sim-fault", "silence@1"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("   Error in Communication: Can\u00B4t read data"), std::string::npos);
  const double byDefault = seconds(r.out);
  EXPECT_GE(byDefault, 10.0);

  r = RunTolvik(
      {"connect", "--simulate", "--sim-time", "--sim-fault", "silence@1", "--timeout", "0.5"});
  EXPECT_EQ(r.status, 3);
  const double shortened = seconds(r.out);
  // With --timeout 0.5, the wait ends between 0.5 and 1 modeled second.
  EXPECT_GE(shortened, 0.5);
  EXPECT_LT(shortened, 1.0);
}

TEST_F(DongleCommandsTest, TraceRecordsEveryDriverCall) {
  const auto r = RunTolvik({"run", "--simulate", "--trace", dir / "trace.txt"});
  EXPECT_EQ(r.status, 0);
  std::ifstream in(dir.Path() / "trace.txt");
  const std::string trace((std::istreambuf_iterator<char>(in)), {});
  // The trace must contain the Open with the dongle's serial, the bytes of a 9-byte write and a
  // Close, each verbatim.
  EXPECT_NE(trace.find("Open \"90477967\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("Write 9: 07 0E 05 52 00 08 00 00 A1"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Close"), std::string::npos) << trace;
}

}  // namespace
}  // namespace tolvik::e2e
