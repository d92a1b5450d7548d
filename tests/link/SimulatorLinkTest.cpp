/*
 * Runs the link's connect, text read and run command against SimulatedDongle in place of the
 * scripted device. Start resets project state for the variant, builds a dongle with a 5512 CPU, an
 * identity text and an optional fault plan, and installs it with a box sink. A test may call Start
 * again to switch variants. No virtual clock is installed here, so time comes from ActiveClock().
 */
#include <gtest/gtest.h>

#include "link/DongleDetection.h"
#include "link/RunCommand.h"
#include "link/Transport.h"
#include "platform/MessageBox.h"
#include "sim/Simulator.h"
#include "state/ProjectState.h"

namespace tolvik::testing {
namespace {

// The link against the simulated dongle, which decodes the bytes with its own
// code: a framing fault of the link cannot pass here by being mirrored.
class SimulatorLinkTest : public ::testing::Test {
 protected:
  void Start(SimVariant variant, SimFaultPlan faults = {}) {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState, variant == SimVariant::kLin ? kLinVariant : kI2cVariant);
    SimConfig config;
    config.variant = variant;
    config.cpu = SimCpu::k5512;
    config.identityText = "SIM-5512 I2C kernel 1.xx";
    config.faults = std::move(faults);
    sim = std::make_unique<SimulatedDongle>(config);
    SetDongleDevice(sim.get());
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    SetDongleDevice(nullptr);
    SetMessageBoxSink({});
    sim.reset();
  }

  std::unique_ptr<SimulatedDongle> sim;
  std::vector<std::string> boxes;
};

TEST_F(SimulatorLinkTest, ConnectReadTextsAndRunInBothVariants) {
  Start(SimVariant::kI2c);
  ASSERT_EQ(ConnectDongle(), 1) << projectState.linkStatusText << projectState.linkDetailText;
  // The 24-character identity comes back with its last two characters blanked.
  EXPECT_EQ(projectState.linkStatusText, "SIM-5512 I2C kernel 1.  ");
  std::string text(30, '-');
  // All 30 characters of the buffer are overwritten.
  EXPECT_EQ(ReadDongleText(1, text), 1);
  EXPECT_EQ(text.find('-'), std::string::npos);
  EXPECT_EQ(SendRunCommand(), 1);
  EXPECT_EQ(projectState.linkStatusText, "ARM running ...");
  EXPECT_EQ(sim->RunCount(), 1u);

  Start(SimVariant::kLin);
  ASSERT_EQ(ConnectDongle(), 1) << projectState.linkStatusText << projectState.linkDetailText;
  // The 5512 CPU gives " 5512" and sets largeFlash.
  EXPECT_EQ(projectState.linkStatusText, " 5512");
  EXPECT_EQ(projectState.largeFlash, 1);
  EXPECT_EQ(SendRunCommand(), 1);
  EXPECT_EQ(projectState.linkStatusText, "Kernel restart");
  EXPECT_EQ(sim->RunCount(), 1u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SimulatorLinkTest, UnpluggedDongleIsOpenedAgainAtTheNextStart) {
  // With the unplug fault, the run command fails with "Device not found" and marks the dongle
  // closed. The next ConnectDongle opens it again.
  Start(SimVariant::kI2c, {{SimFaultKind::kUnplug, 3}});
  ASSERT_EQ(ConnectDongle(), 1);

  EXPECT_EQ(SendRunCommand(), 0);
  EXPECT_EQ(projectState.linkDetailText, "Device not found");
  EXPECT_EQ(projectState.dongleOpen, 0u);

  EXPECT_EQ(ConnectDongle(), 1) << projectState.linkStatusText << projectState.linkDetailText;
  EXPECT_EQ(projectState.dongleOpen, 1u);
  EXPECT_EQ(SendRunCommand(), 1);
}

TEST_F(SimulatorLinkTest, SilentTargetEndsAtTheTimeLimit) {
  Start(SimVariant::kLin, {{SimFaultKind::kSilence, 2}});
  // Elapsed time is measured on the active clock around the connect.
  const uint32_t start = ActiveClock().TickMs();

  EXPECT_EQ(ConnectDongle(), 0);

  // The first LIN step's headline, the timeout detail, and the box a failed LIN receive raises,
  // all within 100 ms past the limit.
  EXPECT_EQ(projectState.linkStatusText, "Can\xB4t send Secure Write PID");
  EXPECT_EQ(projectState.linkDetailText, "Timeout");
  EXPECT_EQ(boxes, std::vector<std::string>{"Empfangsfehler"});
  EXPECT_GE(ActiveClock().TickMs() - start, kDefaultAnswerTimeoutMs);
  EXPECT_LT(ActiveClock().TickMs() - start, kDefaultAnswerTimeoutMs + 100);
}

}  // namespace
}  // namespace tolvik::testing
