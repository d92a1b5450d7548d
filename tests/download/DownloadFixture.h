#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HexFileWriter.h"
#include "RecordingDevice.h"
#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "platform/MessageBox.h"
#include "sim/Simulator.h"
#include "state/ProjectState.h"
#include "support/RecordingView.h"
#include "support/ScratchPath.h"

namespace tolvik::testing {

inline constexpr uint32_t kI2cFlashBytes = 63488;
inline constexpr uint32_t kLinFlashBase = 0x80000;
inline constexpr uint32_t kLinLargeFlashBytes = 96256;
inline constexpr uint32_t kPageSize = 512;

// Requests that Start's connect sends before a download: I2C the initialisation
// byte and the identify request; LIN the initialisation byte, the secure-write PID
// assignment, the download command and the status header.
inline constexpr uint32_t kI2cConnectRequests = 2;
inline constexpr uint32_t kLinConnectRequests = 4;

// What the flash must hold after a download that erased the pages the file touches
// (or, with `eraseAll`, the whole window) and wrote the file's bytes into them.
inline std::vector<uint8_t> ExpectedFlash(std::vector<uint8_t> before, uint32_t base,
                                          const std::vector<HexBlock>& blocks,
                                          bool eraseAll = false) {
  if (eraseAll) before.assign(before.size(), 0xFF);
  for (const HexBlock& b : blocks) {
    for (size_t i = 0; i < b.bytes.size(); ++i) {
      const uint32_t page = (b.address + i - base) / kPageSize;
      std::fill_n(before.begin() + page * kPageSize, kPageSize, uint8_t{0xFF});
    }
  }
  for (const HexBlock& b : blocks) {
    std::copy(b.bytes.begin(), b.bytes.end(), before.begin() + (b.address - base));
  }
  return before;
}

// The word at 0x14 with the calculated source: the sum of the other 254
// little-endian halfwords of page 0.
inline uint32_t CalculatedChecksum(const std::vector<uint8_t>& flash) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kPageSize; i += 2) {
    if (i == 0x14 || i == 0x16) continue;
    sum += flash[i] | (flash[i + 1] << 8);
  }
  return sum;
}
// The sum of the 256 little-endian halfwords of the first 512 bytes.
inline uint32_t PageSumOf(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kPageSize; i += 2) sum += bytes[i] | (bytes[i + 1] << 8);
  return sum;
}
inline void PutWord14(std::vector<uint8_t>& flash, uint32_t word) {
  for (int i = 0; i < 4; ++i) flash[0x14 + i] = static_cast<uint8_t>(word >> (8 * i));
}
inline std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// A download against the simulator: the state as the window's start-up leaves it, a
// HEX file in a temporary directory, and the simulated dongle installed and
// connected as Start connects it. Message boxes land in the view.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectState(projectState);
    SetMessageBoxSink([this](const std::string& text) { view.boxes.push_back(text); });
    dir_ = testing::MakeScratchDirectory("tolvik-download-");
    ASSERT_FALSE(dir_.empty());
  }

  void TearDown() override {
    SetDongleDevice(nullptr);
    SetMessageBoxSink({});
    recorder.reset();
    sim.reset();
    std::filesystem::remove_all(dir_);
  }

  // The I2C variant with the three flash options as the Configuration dialog sets them.
  void StartI2c(uint32_t massErase, uint32_t program, uint32_t verify) {
    WriteStartupDefaults(projectState, kI2cVariant);
    projectState.commPort = 1;
    projectState.massEraseEnabled = massErase;
    projectState.programEnabled = program;
    projectState.verifyEnabled = verify;
  }

  // The LIN variant as its start-up forces it: no mass erase, program, verify.
  void StartLin(uint32_t checksumSource = 0) {
    WriteStartupDefaults(projectState, kLinVariant);
    projectState.commPort = 1;
    projectState.massEraseEnabled = 0;
    projectState.programEnabled = 1;
    projectState.verifyEnabled = 1;
    projectState.checksumSource = checksumSource;
  }

  void UseHexFile(const std::vector<HexBlock>& blocks, bool splitAt64k = true) {
    projectState.hexFilePath = dir_ + "/firmware.hex";
    WriteHexFile(projectState.hexFilePath, blocks, splitAt64k);
  }
  void UseHexText(const std::string& text) {
    projectState.hexFilePath = dir_ + "/firmware.hex";
    std::ofstream(projectState.hexFilePath, std::ios::binary) << text;
  }
  std::string MissingFilePath() const { return dir_ + "/no-such-file.hex"; }

  // Builds the simulator and installs it as the dongle, not yet opened.
  void Install(SimConfig config) {
    // One simulator at a time: each makes its own clock the active one while it lives.
    SetDongleDevice(nullptr);
    recorder.reset();
    sim.reset();
    sim = std::make_unique<SimulatedDongle>(std::move(config));
    recorder = std::make_unique<RecordingDevice>(*sim);
    SetDongleDevice(recorder.get());
  }
  // Installs the simulator and connects as Start does.
  void Connect(SimConfig config) {
    Install(std::move(config));
    ASSERT_EQ(ConnectDongle(), 1) << projectState.linkStatusText << " / "
                                  << projectState.linkDetailText;
    recorder->requests.clear();
  }

  static SimConfig I2cTarget(std::vector<uint8_t> flash = {}) {
    SimConfig c;
    c.variant = SimVariant::kI2c;
    c.initialFlash = std::move(flash);
    return c;
  }
  static SimConfig LinTarget(std::vector<uint8_t> flash = {}) {
    SimConfig c;
    c.variant = SimVariant::kLin;
    c.cpu = SimCpu::k5512;
    c.initialFlash = std::move(flash);
    return c;
  }
  // A fault at the `n`-th request of the download itself (after the connect).
  static SimFault AtDownloadRequest(SimFaultKind kind, uint32_t n, uint32_t connectRequests) {
    return SimFault{kind, connectRequests + n};
  }

  // Count of log lines equal to `line`.
  int LogCount(const std::string& line) const {
    return static_cast<int>(std::count(view.log.begin(), view.log.end(), line));
  }
  bool StartRunConfigureEnabled() const {
    return view.IsEnabled(kIdStart) && view.IsEnabled(kIdRun) && view.IsEnabled(kIdConfigure);
  }
  bool NoButtonTouched() const { return view.enabled.empty(); }

  RecordingView view;
  std::unique_ptr<SimulatedDongle> sim;
  std::unique_ptr<RecordingDevice> recorder;

 private:
  std::string dir_;
};

// The log lines a failed request leaves: its headline, the failure detail, a blank
// line and the two connect hints.
using LogLines = std::vector<std::string>;
inline LogLines FailureLines(const std::string& headline, const std::string& detail = "") {
  return {headline, "   Failure: " + detail, " ", "   Please connect test board to USB",
          "   Press Download and pulse Reset on Hardware before click Start"};
}
inline LogLines Concat(LogLines a, const LogLines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tolvik::testing
