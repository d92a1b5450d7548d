#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedDevice.h"
#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik::testing {

using Bytes = std::vector<uint8_t>;
using Call = ScriptedDevice::Call;

// A clean `projectState`, a virtual clock, a scripted dongle installed as the
// link's device, and a record of the boxes raised and the message-pump turns.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin(kI2cVariant); }

  // Starts over in the given variant (the fixture starts in the I2C one).
  void Begin(uint8_t variant) {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState, variant);
    SetActiveClock(&clock);
    SetDongleDevice(&device);
    SetAnswerTimeoutMs(kDefaultAnswerTimeoutMs);
    SetDongleSerial(kDongleSerial);
    boxes.clear();
    pumps = 0;
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
    SetMessagePump([this] { ++pumps; });
  }

  void TearDown() override {
    SetDongleDevice(nullptr);
    SetActiveClock(nullptr);
    SetMessageBoxSink({});
    SetMessagePump({});
    SetAnswerTimeoutMs(kDefaultAnswerTimeoutMs);
  }

  // An earlier Start opened the dongle; what it did is forgotten.
  void OpenDongle() {
    device.AnswerNextWrite(Bytes{projectState.linVariant ? uint8_t{0x04} : uint8_t{0x06}});
    ASSERT_EQ(DetectDongle(), 1) << Status() << " / " << Detail();
    device.ForgetCalls();
    pumps = 0;
    projectState.linkStatusText.clear();
  }

  std::string Status() const { return projectState.linkStatusText; }
  std::string Detail() const { return projectState.linkDetailText; }

  VirtualClock clock{1000};
  ScriptedDevice device{clock};
  std::vector<std::string> boxes;
  int pumps = 0;
};

}  // namespace tolvik::testing
