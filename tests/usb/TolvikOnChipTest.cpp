#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "usb/DongleLine.h"
#include "usb/FtdiChip.h"
#include "usb/ProgramRun.h"
#include "usb/UsbTestbed.h"

// The real tolvik program, unmodified, under the umockdev preload against the
// emulated chip: whole downloads, compared byte for byte with the simulator's, and
// USB faults at several points of a download.
namespace tolvik::usb {
namespace {

struct Variant {
  const char* name;
  const char* hexFile;
  SimVariant sim;
  const char* doneLine;
};
const Variant kI2c{"i2c", "dormex-demo.hex", SimVariant::kI2c, "   Verify Complete."};
const Variant kLin{"lin", "velkan-demo.hex", SimVariant::kLin, "   Writing Checksum ok"};

void PrintTo(const Variant& v, std::ostream* out) { *out << v.name; }

std::string Example(const char* name) { return std::string(TOLVIK_EXAMPLES_DIR) + "/" + name; }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The number after `label` in `text`, or -1.
double NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::atof(text.c_str() + at + label.size());
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same download through the simulator: its flash window and its outcome.
std::vector<uint8_t> SimulatedFlash(const Variant& v, const std::vector<std::string>& extra,
                                    ProgramOutcome& outcome) {
  const std::string path = "/tmp/tolvik-usb-flash-" + std::to_string(getpid()) + ".bin";
  std::vector<std::string> args = {"flash", "--simulate", "--sim-time", "--sim-cpu",
                                   "5512",  "--variant",  v.name,       "--sim-flash-out",
                                   path};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(Example(v.hexFile));
  outcome = RunProgram(TOLVIK_PROGRAM, args);
  std::vector<uint8_t> flash = ReadFile(path);
  std::remove(path.c_str());
  return flash;
}

class OnChip {
 public:
  explicit OnChip(SimVariant variant) : line_(Config(variant)), chip_(ChipIdentity{}, line_) {
    testbed_.Plug(chip_);
  }
  DongleLine& Line() { return line_; }
  FtdiChip& Chip() { return chip_; }
  UsbTestbed& Testbed() { return testbed_; }

 private:
  static SimConfig Config(SimVariant variant) {
    SimConfig config;
    config.variant = variant;
    config.cpu = SimCpu::k5512;  // the target tolvik's own simulator plays
    return config;
  }
  UsbTestbed testbed_;
  DongleLine line_;
  FtdiChip chip_;
};

ProgramOutcome Tolvik(const std::string& command, const Variant& v,
                      std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {command, "--backend", "libftdi", "--variant", v.name};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunProgram(TOLVIK_PROGRAM, args);
}

class TolvikOnChipTest : public ::testing::TestWithParam<Variant> {};

TEST_P(TolvikOnChipTest, ConnectsFlashesAndRunsLikeTheSimulator) {
  const Variant& v = GetParam();
  OnChip bed(v.sim);
  const ProgramOutcome connect = Tolvik("connect", v);
  EXPECT_EQ(connect.status, 0) << connect.out << connect.err;

  const ProgramOutcome flash = Tolvik("flash", v, {Example(v.hexFile)});
  ASSERT_EQ(flash.status, 0) << flash.out << flash.err;
  EXPECT_TRUE(Contains(flash.out, v.doneLine)) << flash.out;
  ProgramOutcome simulated;
  const std::vector<uint8_t> expected = SimulatedFlash(v, {}, simulated);
  ASSERT_EQ(simulated.status, 0) << simulated.err;
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(bed.Line().Flash() == expected) << "the flash differs from the simulator's";

  const double usbSeconds = NumberAfter(flash.err + flash.out, " bytes in ");
  const double modeledSeconds = NumberAfter(simulated.out + simulated.err, "modeled time: ");
  const UsbCounts counts = bed.Chip().Counts();
  std::cout << v.hexFile << " through libftdi: " << usbSeconds << " s for the download ("
            << flash.seconds << " s the whole run), the simulator models " << modeledSeconds
            << " s: ratio " << usbSeconds / modeledSeconds << "; " << bed.Line().Requests()
            << " requests, " << counts.outTransfers << " OUT, " << counts.inTransfers << " IN ("
            << counts.inTransfersWithData << " with data), " << counts.controlTransfers
            << " control transfers\n";
  RecordProperty("usb_to_modeled_percent", static_cast<int>(100 * usbSeconds / modeledSeconds));
  // The USB side adds no more than its latency timer and frames to every request.
  EXPECT_LT(usbSeconds, 2 * modeledSeconds + 1.0);
  EXPECT_EQ(counts.outTransfers, bed.Line().Requests());

  const ProgramOutcome run = Tolvik("run", v);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(Variants, TolvikOnChipTest, ::testing::Values(kI2c, kLin),
                         [](const auto& info) { return std::string(info.param.name); });

// A USB fault at some point of a download: the run ends with a message that names
// what failed and a non-zero status, and never claims a good flash.
struct FaultCase {
  const char* name;
  Variant variant;
  UsbFault fault;
  int status;
  const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class TolvikUsbFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TolvikUsbFaultTest, EndsWithTheRightMessageAndStatus) {
  const FaultCase& c = GetParam();
  OnChip bed(c.variant.sim);
  bed.Chip().PlanFault(c.fault);
  const ProgramOutcome flash =
      Tolvik("flash", c.variant, {"--timeout", "0.5", Example(c.variant.hexFile)});
  EXPECT_EQ(flash.status, c.status) << flash.out << flash.err;
  EXPECT_TRUE(Contains(flash.out + flash.err, c.message)) << flash.out << flash.err;
  EXPECT_FALSE(Contains(flash.out, c.variant.doneLine)) << flash.out;
  EXPECT_LT(flash.seconds, 10.0);
}

// The log's failure line carries the driver's status text or the link's "Timeout";
// a failed connect names the step.
constexpr const char* kDeviceNotFound = "   Failure: Device not found";
constexpr const char* kTimeout = "   Failure: Timeout";
constexpr const char* kIoError = "   Failure: IO Error";
constexpr const char* kIniDataNotSent = "Error in Communication: Can\xC2\xB4t send Ini Data";
constexpr const char* kNoAnswer = "Error in Communication: Can\xC2\xB4t read data";

INSTANTIATE_TEST_SUITE_P(
    Faults, TolvikUsbFaultTest,
    ::testing::Values(
        FaultCase{"UnplugAtConnect", kI2c, {UsbFaultKind::kUnplug, 1}, 3, kIniDataNotSent},
        FaultCase{"UnplugWhileErasing", kI2c, {UsbFaultKind::kUnplug, 8}, 1, kDeviceNotFound},
        FaultCase{"UnplugWhileProgramming", kI2c, {UsbFaultKind::kUnplug, 30}, 1, kDeviceNotFound},
        FaultCase{"UnplugWhileVerifying", kI2c, {UsbFaultKind::kUnplug, 70}, 1, kDeviceNotFound},
        FaultCase{"HungAtConnect", kI2c, {UsbFaultKind::kHang, 1}, 3, kNoAnswer},
        FaultCase{"HungWhileProgramming", kI2c, {UsbFaultKind::kHang, 30}, 1, kTimeout},
        FaultCase{"InStallWhileErasing", kI2c, {UsbFaultKind::kStallIn, 10}, 1, kIoError},
        FaultCase{"OutStallWhileVerifying", kI2c, {UsbFaultKind::kStallOut, 60}, 1, kIoError},
        FaultCase{
            "LinUnplugWhileProgramming", kLin, {UsbFaultKind::kUnplug, 30}, 1, kDeviceNotFound},
        FaultCase{"LinHungWhileErasing", kLin, {UsbFaultKind::kHang, 6}, 1, kTimeout},
        FaultCase{"LinOutStallWhileErasing", kLin, {UsbFaultKind::kStallOut, 8}, 1, kIoError}),
    [](const auto& info) { return std::string(info.param.name); });

// A hung chip holds `connect --timeout 0.3` for the limit, not for USB time-outs.
TEST(TolvikHungChipTest, ConnectEndsNearTheAnswerLimit) {
  OnChip bed(SimVariant::kI2c);
  bed.Chip().PlanFault({UsbFaultKind::kHang, 1});
  const ProgramOutcome connect = Tolvik("connect", kI2c, {"--timeout", "0.3"});
  EXPECT_EQ(connect.status, 3) << connect.out << connect.err;
  std::cout << "connect --timeout 0.3 on a hung chip took " << connect.seconds << " s\n";
  // Starting the program, opening the dongle and a latency period or two come on top,
  // and slack for a loaded machine; a USB time-out of a second would show.
  EXPECT_LT(connect.seconds, 0.3 + 0.6);
}

TEST(TolvikListOnChipTest, ListsAdaptersAndSaysWhenAccessIsDenied) {
  UsbTestbed testbed;
  DongleLine firstLine(SimConfig{});
  DongleLine secondLine(SimConfig{});
  FtdiChip first(ChipIdentity{}, firstLine);
  FtdiChip second(ChipIdentity{0x6015, "DK0BX7AF", "FTDI", "FT230X Basic UART"}, secondLine);
  const std::string firstNode = testbed.Plug(first);
  const std::string secondNode = testbed.Plug(second);

  const ProgramOutcome list = RunProgram(TOLVIK_PROGRAM, {"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_TRUE(Contains(list.out, "0403:6001  90477967")) << list.out;
  EXPECT_TRUE(Contains(list.out, "0403:6015  DK0BX7AF         FT230X Basic UART")) << list.out;

  // Nodes this user may not open, as without the udev rule: root may open anything,
  // so the program then runs as nobody.
  // The rest of the testbed stays readable, as sysfs is, and writable where udev's
  // monitor socket goes.
  nftw(
      testbed.RootDir().c_str(),
      [](const char* path, const struct stat* st, int, FTW*) {
        return chmod(path,
                     st->st_mode | (S_ISDIR(st->st_mode) || S_ISSOCK(st->st_mode) ? 0777 : 0644));
      },
      16, FTW_PHYS);
  for (const std::string& node : {firstNode, secondNode})
    chmod(testbed.NodeFile(node).c_str(), geteuid() == 0 ? 0600 : 0);
  ProgramOptions asNobody;
  asNobody.asNobody = true;
  const ProgramOutcome denied = RunProgram(TOLVIK_PROGRAM, {"list"}, asNobody);
  EXPECT_EQ(denied.status, 3) << denied.out << denied.err;
  EXPECT_TRUE(Contains(denied.err, "this user may not open the FTDI USB adapters")) << denied.err;
  EXPECT_TRUE(Contains(denied.err, "60-tolvik-ftdi.rules")) << denied.err;
}

// Without --serial, and without the default dongle plugged in, the one adapter that
// answers as the variant's dongle is taken; among several none is.
TEST(TolvikOnlyDongleOnChipTest, TakesTheOnlyDongleFoundAndAsksAmongSeveral) {
  UsbTestbed testbed;
  SimConfig linConfig;
  linConfig.variant = SimVariant::kLin;
  DongleLine i2cLine(SimConfig{});
  DongleLine linLine(linConfig);
  FtdiChip i2c(ChipIdentity{0x6001, "12345678", "FTDI", "FT232R USB UART"}, i2cLine);
  FtdiChip lin(ChipIdentity{0x6015, "LIN00042", "FTDI", "FT230X Basic UART"}, linLine);
  testbed.Plug(i2c);
  testbed.Plug(lin);

  const ProgramOutcome connect = RunProgram(TOLVIK_PROGRAM, {"connect"});
  EXPECT_EQ(connect.status, 0) << connect.out << connect.err;
  EXPECT_TRUE(Contains(connect.err, "tolvik: using dongle 12345678 (the only one found)"))
      << connect.err;
  const ProgramOutcome linConnect = RunProgram(TOLVIK_PROGRAM, {"connect", "--variant", "lin"});
  EXPECT_EQ(linConnect.status, 0) << linConnect.err;
  EXPECT_TRUE(Contains(linConnect.err, "using dongle LIN00042")) << linConnect.err;

  // A whole download through the dongle found, as through one named.
  const ProgramOutcome flash =
      RunProgram(TOLVIK_PROGRAM, {"flash", "--json", Example(kI2c.hexFile)});
  ASSERT_EQ(flash.status, 0) << flash.out << flash.err;
  EXPECT_TRUE(Contains(flash.out, "{\"event\":\"note\",\"text\":\"using dongle 12345678"))
      << flash.out;
  ProgramOutcome simulated;
  EXPECT_TRUE(i2cLine.Flash() == SimulatedFlash(kI2c, {}, simulated));

  // A serial named, on the command line or in the environment, is taken as it is.
  ProgramOptions named;
  named.environment = {"TOLVIK_SERIAL=12345678"};
  const ProgramOutcome fromEnvironment = RunProgram(TOLVIK_PROGRAM, {"connect"}, named);
  EXPECT_EQ(fromEnvironment.status, 0) << fromEnvironment.err;
  EXPECT_FALSE(Contains(fromEnvironment.err, "only one")) << fromEnvironment.err;

  DongleLine secondI2cLine(SimConfig{});
  FtdiChip secondI2c(ChipIdentity{0x6001, "87654321", "FTDI", "FT232R USB UART"}, secondI2cLine);
  testbed.Plug(secondI2c);
  const ProgramOutcome several = RunProgram(TOLVIK_PROGRAM, {"connect"});
  EXPECT_EQ(several.status, 2) << several.out << several.err;
  EXPECT_TRUE(Contains(several.err, "2 adapters answer as the I2C dongle: 12345678, 87654321"))
      << several.err;
  EXPECT_TRUE(Contains(several.err, "--serial")) << several.err;
  EXPECT_EQ(RunProgram(TOLVIK_PROGRAM, {"connect", "--serial", "87654321"}).status, 0);
}

}  // namespace
}  // namespace tolvik::usb

#if defined(TOLVIK_DORMEX) && defined(TOLVIK_VELKAN)
namespace tolvik::usb {
namespace {

struct Desktop {
  const char* path;
  const char* name;
  Variant variant;
};

void PrintTo(const Desktop& d, std::ostream* out) { *out << d.name; }

class DesktopOnChipTest : public ::testing::TestWithParam<Desktop> {};

// The desktop program, offscreen, with the libftdi backend: its own start-up tour
// configures, picks the file, clicks Start, Flash and Run. The target's flash must
// then be what the simulator's is after the same download.
TEST_P(DesktopOnChipTest, StartAndFlashThroughLibftdi) {
  const Desktop& d = GetParam();
  OnChip bed(d.variant.sim);
  char dir[] = "/tmp/tolvik-usb-desktop.XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string home = dir;
  ProgramOptions options;
  options.environment = {"QT_QPA_PLATFORM=offscreen", "TOLVIK_SCREENSHOT_DIR=" + home,
                         "TOLVIK_SCREENSHOT_HEX=" + Example(d.variant.hexFile), "HOME=" + home,
                         "XDG_CONFIG_HOME=" + home + "/.config"};
  const ProgramOutcome run = RunProgram(d.path, {"--backend", "libftdi"}, options);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(Contains(run.err, "message box")) << run.err;
  const std::string picture = home + "/" + d.name + "-main.png";
  EXPECT_EQ(access(picture.c_str(), R_OK), 0) << picture;

  ProgramOutcome simulated;
  const std::vector<uint8_t> expected = SimulatedFlash(d.variant, {}, simulated);
  ASSERT_EQ(simulated.status, 0) << simulated.err;
  EXPECT_TRUE(bed.Line().Flash() == expected) << "the flash differs from the simulator's";
  EXPECT_GE(bed.Chip().Counts().outTransfers, 10u);

  if (!std::getenv("TOLVIK_KEEP_PICTURES")) {
    nftw(
        dir, [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, DesktopOnChipTest,
                         ::testing::Values(Desktop{TOLVIK_DORMEX, "dormex", kI2c},
                                           Desktop{TOLVIK_VELKAN, "velkan", kLin}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::usb
#endif
