#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/DownloaderDialog.h"
#include "e2e/ScratchDir.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "settings/SettingsFile.h"
#include "sim/Simulator.h"
#include "state/ProjectState.h"
#include "support/RecordingView.h"
#include "support/TestEnvironment.h"

namespace tolvik::testing {

using e2e::ScratchDir;

// Counts the device calls the window's logic cares about when it closes: how often
// the dongle was closed, and whether that happened while an answer was awaited.
class CloseCountingDevice final : public FtDevice {
 public:
  explicit CloseCountingDevice(FtDevice& inner) : inner_(inner) {}
  FtStatus OpenBySerial(const std::string& s) override { return inner_.OpenBySerial(s); }
  FtStatus SetLatencyTimer(uint8_t ms) override { return inner_.SetLatencyTimer(ms); }
  FtStatus Purge(uint32_t mask) override { return inner_.Purge(mask); }
  FtStatus Write(const uint8_t* d, uint32_t n, uint32_t* w) override {
    return inner_.Write(d, n, w);
  }
  FtStatus GetQueueStatus(uint32_t* q) override { return inner_.GetQueueStatus(q); }
  FtStatus Read(uint8_t* b, uint32_t n, uint32_t* g) override { return inner_.Read(b, n, g); }
  FtStatus Close() override {
    ++closeCount;
    return inner_.Close();
  }
  void WaitForData(uint32_t ms) override { inner_.WaitForData(ms); }

  int closeCount = 0;

 private:
  FtDevice& inner_;
};

// The main window's logic over a recording window, with a simulated dongle on a
// virtual clock and a program directory of its own for the settings file.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectState(projectState);
    // The user's own settings live in the test's directory, never in a real home.
    configHome_.emplace(kUserConfigVariable, dir / "config");
    SetActiveClock(&clock_);
    SetMessageBoxSink([this](const std::string& text) { view.boxes.push_back(text); });
  }
  void TearDown() override {
    SetDongleDevice(nullptr);
    SetMessagePump({});
    SetMessageBoxSink({});
    SetActiveClock(nullptr);
    configHome_.reset();
    counting_.reset();
    sim_.reset();
  }

  // The dialog of `variant`, started up as the program starts it.
  DownloaderDialog& StartUp(uint8_t variant) {
    dialog_ = std::make_unique<DownloaderDialog>(view, variant);
    dialog_->UseProgramDirectory(dir.AsProgramDirectory());
    dialog_->OnInitDialog();
    return *dialog_;
  }

  // A settings file beside the program (a portable install, which both programs
  // read) as an earlier run would have saved it.
  void SaveSettingsFile(uint32_t configured, const std::string& hexFile, uint8_t commPort = 1,
                        uint32_t checksumSource = 0, uint32_t autoClear = 0) {
    ProjectState& s = projectState;
    s.settingsPath = dir / "tolvik.ini";
    s.configured = configured;
    s.hexFilePath = hexFile;
    s.commPort = commPort;
    s.checksumSource = checksumSource;
    s.autoClear = autoClear;
    s.massEraseEnabled = 1;
    s.programEnabled = 0;
    s.verifyEnabled = 0;
    ASSERT_EQ(SaveSettings(), 1);
    ResetProjectState(s);
  }

  SimulatedDongle& PlugIn(SimConfig config) {
    config.clock = &clock_;
    sim_ = std::make_unique<SimulatedDongle>(std::move(config));
    counting_ = std::make_unique<CloseCountingDevice>(*sim_);
    SetDongleDevice(counting_.get());
    return *sim_;
  }

  static bool ButtonsAre(const RecordingView& v, bool flash, bool run, bool configure, bool start,
                         bool browse) {
    return v.IsEnabled(kIdFlash) == flash && v.IsEnabled(kIdRun) == run &&
           v.IsEnabled(kIdConfigure) == configure && v.IsEnabled(kIdStart) == start &&
           v.IsEnabled(kIdBrowse) == browse;
  }

  ScratchDir dir;
  RecordingView view;
  std::unique_ptr<CloseCountingDevice> counting_;

 private:
  VirtualClock clock_;
  std::optional<ScopedEnvironment> configHome_;
  std::unique_ptr<SimulatedDongle> sim_;
  std::unique_ptr<DownloaderDialog> dialog_;
};

}  // namespace tolvik::testing
