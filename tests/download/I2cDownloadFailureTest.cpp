/*
 * Runs the I2C download against a simulated target and checks how failures end a run: a file
 * refused before anything is sent, a missing port, a refused or unsent mass erase, and a NAK,
 * write error, timeout or silence during erase, write or verify. ConnectWithFault plants one fault
 * at the n-th request of the download, counted after the connect requests, so the numbers follow
 * the order erase packets, write packets, verify packets. Tests then compare the log, message
 * boxes, progress bar and flash with what that failure should leave.
 */
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "download/FileCheck.h"
#include "download/I2cDownload.h"
#include "support/RefusalReason.h"

namespace tolvik::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// 1,100 contiguous bytes from 0: pages 0 to 2, write packets of 240 bytes.
std::vector<HexBlock> ContiguousFile() { return {{0x0000, PatternBytes(1100, 5)}}; }
// Fills the whole flash with a pattern unlike the erased state, so a test can tell which pages an
// erase reached and which kept this program.
Bytes EarlierProgram() { return PatternBytes(kI2cFlashBytes, 77); }

class I2cDownloadFailureTest : public DownloadTest {
 protected:
  // Default options, the contiguous file, a fault at the download's `n`-th request.
  void ConnectWithFault(SimFaultKind kind, uint32_t n, uint32_t massErase = 0) {
    // Program and verify are on; only the mass erase option varies.
    StartI2c(massErase, 1, 1);
    UseHexFile(ContiguousFile());
    SimConfig config = I2cTarget(EarlierProgram());
    // Fault numbers start at 1: with three pages the erase packets are requests 1 to 3, the five
    // 240-byte write packets 4 to 8 and the verify packets 9 on, while with mass erase on request
    // 1 is the mass erase.
    config.faults = {AtDownloadRequest(kind, n, kI2cConnectRequests)};
    Connect(config);
  }
  // The log of a run without mass erase up to its first write packet; tests append the lines their
  // failure adds.
  static Log ProgrammingStart() {
    return {"Programm...", "   Erasing 3 pages of 512 bytes each.",
            "   Programming ... 1100 bytes"};
  }
};

TEST_F(I2cDownloadFailureTest, AFileWithoutDataSendsNothing) {
  StartI2c(1, 1, 1);
  Connect(I2cTarget(EarlierProgram()));
  // The end-record-only text and a missing path are both refused; the view is reset each pass so
  // the second run's log and boxes stand alone.
  for (bool missing : {false, true}) {
    if (missing) {
      projectState.hexFilePath = MissingFilePath();
    } else {
      UseHexText(":00000001FF\r\n");
    }
    view = RecordingView{};
    EXPECT_EQ(RunI2cDownload(view), 0);
    // Refused before the mass erase: the flash keeps what it held.
    EXPECT_TRUE(recorder->requests.empty());
    EXPECT_EQ(view.log,
              (Log{"   HEX-File refused: nothing erased or programmed.",
                   missing ? testing::RefusalReason("File Open Error", testing::kMissingFileCause)
                           : testing::RefusalReason(kTextNoDataRecords)}));
    EXPECT_EQ(view.boxes, missing ? Log{"File Open Error"} : Log{kTextNoDataRecords});
    EXPECT_EQ(view.ProgressPos(), 0);
    EXPECT_TRUE(StartRunConfigureEnabled());
  }
}

TEST_F(I2cDownloadFailureTest, WithoutTheUsbPortNothingIsSent) {
  // Request 999 is never reached, so the missing port is the only failure.
  ConnectWithFault(SimFaultKind::kNak, 999);
  projectState.commPort = 0;
  EXPECT_EQ(RunI2cDownload(view), 0);
  EXPECT_EQ(view.boxes, Log{"No Communication Port"});
  EXPECT_EQ(view.log, Concat({"Programm...", "   Erasing 3 pages of 512 bytes each."},
                             FailureLines("   Error in Erase Sequence !")));

  projectState.massEraseEnabled = 1;
  view = RecordingView{};
  EXPECT_EQ(RunI2cDownload(view), 0);
  // With mass erase on, the missing port shows as code 0 and no page erase follows.
  EXPECT_EQ(view.log, (Log{"Mass Erasing ...", "   Error from MassErase : 0"}));
  EXPECT_TRUE(recorder->requests.empty());
  EXPECT_EQ(sim->Flash(), EarlierProgram());
}

TEST_F(I2cDownloadFailureTest, RefusedMassEraseEndsTheRun) {
  // The NAK on the mass erase stops the run after that single request, with no button changed.
  ConnectWithFault(SimFaultKind::kNak, 1, 1);
  EXPECT_EQ(RunI2cDownload(view), 0);
  EXPECT_EQ(view.log, (Log{"Mass Erasing ...", "   Error from MassErase : 7"}));
  EXPECT_EQ(view.ProgressPos(), 0);
  EXPECT_EQ(recorder->requests.size(), 1u);
  EXPECT_TRUE(NoButtonTouched());
}

TEST_F(I2cDownloadFailureTest, UnsentMassEraseIsReportedTwice) {
  // A write error on the mass erase logs its error line twice, each with code 0.
  ConnectWithFault(SimFaultKind::kWriteError, 1, 1);
  EXPECT_EQ(RunI2cDownload(view), 0);
  EXPECT_EQ(view.log, (Log{"Mass Erasing ...", "   Error from MassErase : 0",
                           "   Error from MassErase : 0"}));
  EXPECT_EQ(view.ProgressPos(), 0);
}

TEST_F(I2cDownloadFailureTest, AddressRangeEndsAt0xF7FF) {
  // Each file ends its second block at lastByte: 0xF7FF is accepted, 0xF800 is refused with or
  // without mass erase.
  struct Case {
    uint32_t lastByte;
    bool refused;
    uint32_t massErase;
  } cases[] = {{0xF7FF, false, 0}, {0xF800, true, 0}, {0xF800, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastByte);
    StartI2c(c.massErase, 1, 1);
    const std::vector<HexBlock> file = {{0x0000, PatternBytes(32, 1)},
                                        {c.lastByte - 15, PatternBytes(16, 2)}};
    UseHexFile(file);
    Connect(I2cTarget());
    view = RecordingView{};
    const int result = RunI2cDownload(view);
    if (c.refused) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(view.boxes.back(),
                "Last address in file exceeds addressrange \n Download aborted.");
      EXPECT_EQ(view.log, (Log{"   HEX-File refused: nothing erased or programmed.",
                               testing::RefusalReason(view.boxes.back())}));
      // Not even a mass erase: the file is judged before anything is sent.
      EXPECT_TRUE(recorder->requests.empty());
    } else {
      EXPECT_EQ(result, 1);
      // The accepted file lands in an all-0xFF flash with only its two blocks written.
      EXPECT_EQ(sim->Flash(), ExpectedFlash(Bytes(kI2cFlashBytes, 0xFF), 0, file));
    }
  }
}

TEST_F(I2cDownloadFailureTest, RefusedPageEraseKeepsEarlierPagesErased) {
  // Request 2 is the erase of page 1, so only page 0 was erased before the run stopped.
  ConnectWithFault(SimFaultKind::kNak, 2);
  EXPECT_EQ(RunI2cDownload(view), 0);
  EXPECT_EQ(view.log, Concat({"Programm...", "   Erasing 3 pages of 512 bytes each."},
                             FailureLines("   Error in Erase Sequence !")));
  Bytes expected = EarlierProgram();
  std::fill_n(expected.begin(), 512, uint8_t{0xFF});
  EXPECT_EQ(sim->Flash(), expected);
  EXPECT_EQ(view.ProgressPos(), 0);
}

TEST_F(I2cDownloadFailureTest, RefusedThirdWritePacketNamesItsLastRecord) {
  // Three erase packets, then the third write packet covers 0x1E0..0x2CF.
  ConnectWithFault(SimFaultKind::kNak, 6);
  EXPECT_EQ(RunI2cDownload(view), 0);
  // The box names the last 16-byte record of the refused packet, 0x2C0 to 0x2D0, not its start.
  EXPECT_EQ(view.boxes, Log{"   Error at 0x2c0 - 0x2d0 \n Download aborted."});
  EXPECT_EQ(view.log, Concat(ProgrammingStart(), FailureLines("   Error in Write Sequence !")));
  const Bytes& flash = sim->Flash();
  const Bytes file = ContiguousFile()[0].bytes;
  // Two accepted packets wrote 2 × 240 = 0x1E0 bytes; from there to the end of page 2 at 0x600 the
  // flash stays erased.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 0x1E0, flash.begin()));
  EXPECT_EQ(Bytes(flash.begin() + 0x1E0, flash.begin() + 0x600), Bytes(0x600 - 0x1E0, 0xFF));
  EXPECT_EQ(view.ProgressPos(), 0);
  EXPECT_TRUE(NoButtonTouched());
}

TEST_F(I2cDownloadFailureTest, RefusedVerifyPacketIsLoggedWithItsRange) {
  // Three erases and five writes; the second verify packet covers 0x0F0..0x1DF.
  ConnectWithFault(SimFaultKind::kDongleTimeout, 10);
  EXPECT_EQ(RunI2cDownload(view), 0);
  // A failed verify is logged, not boxed, with the range of the packet's last record, 0x1D0 to
  // 0x1E0.
  EXPECT_EQ(view.log, Concat(Concat(ProgrammingStart(),
                                    {"   Download complete", "   Verifying ... 1100 bytes",
                                     "   Error at 01D0 -  01E0 Verify aborted."}),
                             FailureLines("   Error in Verify Sequence !")));
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.ProgressPos(), 0);
}

TEST_F(I2cDownloadFailureTest, VerifyCatchesAFlashThatDoesNotHoldTheFile) {
  // Verify alone against the earlier program: the first verify packet, 0x000 to 0x0EF, already
  // differs and is reported once by its last record.
  StartI2c(0, 0, 1);
  UseHexFile(ContiguousFile());
  Connect(I2cTarget(EarlierProgram()));
  EXPECT_EQ(RunI2cDownload(view), 0);
  EXPECT_EQ(LogCount("   Error at 00E0 -  00F0 Verify aborted."), 1);
  EXPECT_EQ(LogCount("   Error in Verify Sequence !"), 1);
}

TEST_F(I2cDownloadFailureTest, ASilentTargetEndsTheRunInsteadOfHangingIt) {
  // Request 4 is the first write packet; a target that never answers ends in a timeout and a box
  // naming that packet's last record, 0xE0 to 0xF0.
  ConnectWithFault(SimFaultKind::kSilence, 4);
  EXPECT_EQ(RunI2cDownload(view), 0);
  EXPECT_EQ(view.boxes, Log{"   Error at 0xe0 - 0xf0 \n Download aborted."});
  EXPECT_EQ(LogCount("   Error in Write Sequence !"), 1);
  EXPECT_EQ(LogCount("   Failure: Timeout"), 1);
}

}  // namespace
}  // namespace tolvik::testing
