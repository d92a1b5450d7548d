#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "download/FileCheck.h"
#include "download/LinDownload.h"
#include "support/RefusalReason.h"

namespace tolvik::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

// Pages 0 to 2 in 96 records. The download's requests: 1 erase, 2 its status,
// 3 to 16 seven frames (command, data), 17 to 22 three page verifies (command,
// status), 23 checksum command, 24 checksum word, 25 page-0 verify, 26 its status.
std::vector<HexBlock> SmallFile() { return {{0x80000, PatternBytes(0x600, 21)}}; }
Bytes LinFailureEarlierProgram() { return PatternBytes(kLinLargeFlashBytes, 8); }

const Log kProgramming = {"Programm...", "   Erasing 3 pages of 512 bytes each.",
                          "   Programming ... 1536 bytes"};

class LinDownloadFailureTest : public DownloadTest {
 protected:
  void ConnectWithFault(SimFaultKind kind, uint32_t n) {
    StartLin();
    UseHexFile(SmallFile());
    SimConfig config = LinTarget(LinFailureEarlierProgram());
    config.faults = {AtDownloadRequest(kind, n, kLinConnectRequests)};
    Connect(config);
  }
  void ExpectEndedAtOnce() {
    EXPECT_EQ(view.ProgressPos(), 0);
    EXPECT_TRUE(NoButtonTouched());
  }
};

TEST_F(LinDownloadFailureTest, ConnectSendsTheRequestsTheFaultNumbersCountFrom) {
  ConnectWithFault(SimFaultKind::kNak, 999);
  EXPECT_EQ(sim->RequestCount(), kLinConnectRequests);
  ASSERT_EQ(RunLinDownload(view), 1);
  EXPECT_EQ(sim->RequestCount(), kLinConnectRequests + 26);
}

// Files the LIN download cannot place faithfully are refused before the first erase,
// so the flash keeps what it held.
TEST_F(LinDownloadFailureTest, FilesItCannotDownloadFaithfullySendNothing) {
  struct Case {
    const char* name;
    std::vector<HexBlock> file;  // empty: only the end record
    const char* box;
  } cases[] = {
      {"no data records", {}, kTextNoDataRecords},
      // A file linked for the I2C flash: its pages would wrap onto the window's.
      {"below the flash", {{0x00000, PatternBytes(64, 1)}}, kTextBelowLinFlash},
      {"partly below the flash", {{0x7FFF0, PatternBytes(32, 1)}}, kTextBelowLinFlash},
      // The word at 0x80014 would be written over the old firmware's word.
      {"without page 0", {{0x80400, PatternBytes(0x200, 9)}}, kTextNoPageZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartLin();
    projectState.massEraseEnabled = 1;  // not even this is sent
    if (c.file.empty()) {
      UseHexText(":00000001FF\r\n");
    } else {
      UseHexFile(c.file);
    }
    Connect(LinTarget(LinFailureEarlierProgram()));
    view = RecordingView{};
    EXPECT_EQ(RunLinDownload(view), 0);
    EXPECT_EQ(view.boxes, Log{c.box});
    EXPECT_EQ(view.log, (Log{"   HEX-File refused: nothing erased or programmed.",
                             testing::RefusalReason(c.box)}));
    EXPECT_TRUE(recorder->requests.empty());
    EXPECT_EQ(sim->Flash(), LinFailureEarlierProgram());
    EXPECT_EQ(projectState.hexByteCount, 0u);
    EXPECT_EQ(view.ProgressPos(), 0);
    EXPECT_TRUE(StartRunConfigureEnabled());
  }
}

TEST_F(LinDownloadFailureTest, WithoutTheUsbPortTheFirstEraseFails) {
  ConnectWithFault(SimFaultKind::kNak, 999);
  projectState.commPort = 0;
  EXPECT_EQ(RunLinDownload(view), 0);
  EXPECT_EQ(view.boxes, Log{"No Communication Port"});
  EXPECT_EQ(view.log, Concat({"Programm...", "   Erasing 3 pages of 512 bytes each."},
                             FailureLines("   Error in Erase Sequence !")));
  EXPECT_TRUE(recorder->requests.empty());
  ExpectEndedAtOnce();
}

// Each failed request ends the run at once with its own report.
TEST_F(LinDownloadFailureTest, AFailedRequestEndsTheRunWithItsReport) {
  struct Case {
    SimFaultKind kind;
    uint32_t request;
    Log boxes;
    Log lines;
  } cases[] = {
      {SimFaultKind::kNak, 1, {}, FailureLines("   Error in Erase Sequence !")},
      {SimFaultKind::kReadError,
       2,
       {"Can\xB4t read data"},
       FailureLines("   Error in Status Sequence !", "IO Error")},
      {SimFaultKind::kNak,
       3,
       {"   Could not send Write Command \n Download aborted."},
       FailureLines("   Error in Write Command Sequence !")},
      {SimFaultKind::kNak, 6, {}, FailureLines("   Communication-Error in Write Sequence !")},
      {SimFaultKind::kSilence,
       4,
       {"Empfangsfehler"},
       FailureLines("   Communication-Error in Write Sequence !", "Timeout")},
      {SimFaultKind::kNak, 19, {}, FailureLines("   Error in Verify Sequence !")},
      {SimFaultKind::kNak,
       23,
       {"   Could not send Write Command \n Download aborted."},
       FailureLines("   Error in Writing Checksum Sequence !")},
      {SimFaultKind::kNak,
       24,
       {"   Could not write CRC \n Download aborted."},
       FailureLines("   Error in Writing Checksum Sequence !")},
      {SimFaultKind::kNak,
       25,
       {"   Could not verify Page 0"},
       FailureLines("   Error in Writing Checksum Sequence !")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    ConnectWithFault(c.kind, c.request);
    view = RecordingView{};
    EXPECT_EQ(RunLinDownload(view), 0);
    EXPECT_EQ(view.boxes, c.boxes);
    ASSERT_GE(view.log.size(), c.lines.size());
    EXPECT_EQ(Log(view.log.end() - c.lines.size(), view.log.end()), c.lines);
    EXPECT_EQ(sim->RequestCount(), kLinConnectRequests + c.request);
    ExpectEndedAtOnce();
  }
}

TEST_F(LinDownloadFailureTest, AnUnpluggedDongleEndsTheRunWithTheDriversText) {
  ConnectWithFault(SimFaultKind::kUnplug, 3);
  EXPECT_EQ(RunLinDownload(view), 0);
  EXPECT_EQ(view.log, Concat(kProgramming, FailureLines("   Error in Write Command Sequence !",
                                                        "Device not found")));
  ExpectEndedAtOnce();
}

// Page 2 holds zeros, whose sum 0 is also what a reply that never came reads as:
// the unread sum must still count as a difference.
TEST_F(LinDownloadFailureTest, AnUnreadablePageSumCountsAsADifference) {
  StartLin();
  std::vector<HexBlock> file = SmallFile();
  std::fill(file[0].bytes.begin() + 0x400, file[0].bytes.end(), uint8_t{0});
  UseHexFile(file);
  SimConfig config = LinTarget(LinFailureEarlierProgram());
  config.faults = {AtDownloadRequest(SimFaultKind::kReadError, 22, kLinConnectRequests)};
  Connect(config);

  EXPECT_EQ(RunLinDownload(view), 0);

  const std::string mismatch = "CRC-Error in Page: 2 Get: 00000000  Need: 00000000   Difference: 0";
  EXPECT_EQ(view.boxes, Log{"Can\xB4t read data"});
  EXPECT_EQ(Log(view.log.end() - 3, view.log.end()),
            (Log{mismatch, mismatch, "   Check setup and try downloading again."}));
  EXPECT_EQ(sim->RequestCount(), kLinConnectRequests + 22);  // no checksum word
  EXPECT_EQ(view.ProgressPos(), 0);
  EXPECT_TRUE(StartRunConfigureEnabled());
}

TEST_F(LinDownloadFailureTest, AddressLimitFollowsTheFlashSize) {
  struct Case {
    SimCpu cpu;
    uint32_t lastByte;
    bool refused;
  } cases[] = {{SimCpu::k5510, 0x877FF, false},
               {SimCpu::k5510, 0x87800, true},
               {SimCpu::k5512, 0x977FF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastByte);
    StartLin();
    UseHexFile({{0x80000, PatternBytes(64, 1)}, {c.lastByte - 15, PatternBytes(16, 2)}});
    SimConfig config = LinTarget();
    config.cpu = c.cpu;
    Connect(config);
    view = RecordingView{};
    const int result = RunLinDownload(view);
    EXPECT_EQ(result, c.refused ? 0 : 1);
    if (c.refused) {
      EXPECT_EQ(view.boxes, Log{"Last address in file exceeds addressrange \n Download aborted."});
      EXPECT_EQ(view.log, (Log{"   HEX-File refused: nothing erased or programmed.",
                               testing::RefusalReason(view.boxes.back())}));
      EXPECT_TRUE(recorder->requests.empty());
    }
  }
}

// The target reports the page erase as failed. Writing goes on, but the status
// judged after each write is that same reply, so nothing is verified and the run
// cannot end as a success.
TEST_F(LinDownloadFailureTest, AFailedEraseStatusIsReportedAndTheRunCannotSucceed) {
  ConnectWithFault(SimFaultKind::kNak, 999);
  recorder->ReportStatusAt(2, 2);
  EXPECT_EQ(RunLinDownload(view), 0);
  EXPECT_EQ(view.boxes, Log(8, "Command not sucessful"));
  Log expected = {"Programm...", "   Erasing 3 pages of 512 bytes each.", "Error during Erase",
                  "   Programming ... 1536 bytes"};
  expected.insert(expected.end(), 7, "Error during Write");
  expected.push_back("   Download complete");
  expected.push_back("   Check setup and try downloading again.");
  EXPECT_EQ(view.log, expected);
  EXPECT_TRUE(recorder->RequestsStartingWith(0x06, 0xB1).size() == 8);  // no verify
  EXPECT_EQ(view.ProgressPos(), 0);
  EXPECT_TRUE(StartRunConfigureEnabled());
}

class LinMassEraseFailureTest : public LinDownloadFailureTest {
 protected:
  void ConnectMassErase(SimFaultKind kind, uint32_t n, uint32_t program) {
    ConnectWithFault(kind, n);
    projectState.massEraseEnabled = 1;
    projectState.programEnabled = program;
    projectState.verifyEnabled = program;
  }
};

TEST_F(LinMassEraseFailureTest, UnansweredEraseTakesNoTime) {
  ConnectMassErase(SimFaultKind::kNak, 1, 1);
  EXPECT_EQ(RunLinDownload(view), 0);
  EXPECT_EQ(view.log, (Log{"Mass Erasing ...", "   Error from MassErase : 7",
                           "   Time to Erase: 0.000 s", "   Error from MassErase : 7"}));
  ExpectEndedAtOnce();

  ConnectMassErase(SimFaultKind::kNak, 999, 1);
  projectState.commPort = 0;
  view = RecordingView{};
  EXPECT_EQ(RunLinDownload(view), 0);
  EXPECT_EQ(view.boxes, Log{"No Communication Port"});
  EXPECT_EQ(view.log,
            (Log{"Mass Erasing ...", "   Time to Erase: 0.000 s", "   Error from MassErase : 0"}));
}

TEST_F(LinMassEraseFailureTest, UnreadFirstReplyEndsTheRun) {
  ConnectMassErase(SimFaultKind::kReadError, 2, 1);
  EXPECT_EQ(RunLinDownload(view), 0);
  EXPECT_EQ(view.boxes, Log{"Can\xB4t read data"});
  ASSERT_EQ(view.log.size(), 3u);
  EXPECT_EQ(view.log[2], "   Error from MassErase : 0");
  ExpectEndedAtOnce();
}

// A second reply that is bad or cannot be read never confirms the erase: nothing is
// written afterwards, and the erase alone is no success either.
TEST_F(LinMassEraseFailureTest, BadOrUnreadSecondReplyIsACrcError) {
  for (SimFaultKind kind : {SimFaultKind::kBadChecksum, SimFaultKind::kReadError}) {
    for (uint32_t program : {1u, 0u}) {
      SCOPED_TRACE(int(kind) * 10 + program);
      ConnectMassErase(kind, 3, program);
      view = RecordingView{};
      EXPECT_EQ(RunLinDownload(view), 0);
      ASSERT_GE(view.log.size(), 4u);
      EXPECT_EQ(view.log[2].rfind("Error: CRC get: ", 0), 0u) << view.log[2];
      EXPECT_EQ(projectState.linkStatusText, " CRC Error");
      const Log ending = program ? Log{"Programm...", "   Check setup and try downloading again."}
                                 : Log{"Mass Erasing ok"};
      EXPECT_EQ(Log(view.log.begin() + 3, view.log.end()), ending);
      EXPECT_TRUE(recorder->RequestsStartingWith(0x06, 0x32).empty());
      EXPECT_EQ(sim->Flash(), Bytes(kLinLargeFlashBytes, 0xFF));
    }
  }
}

// Status 1 passes the erase check; any other failure status means the flash was
// not erased, and the erase alone is then no success.
TEST_F(LinMassEraseFailureTest, EraseAloneSucceedsOnlyWithAnAcceptedStatus) {
  struct Case {
    uint8_t status;
    int result;
    Log boxes;
  } cases[] = {{1, 1, {}}, {2, 0, {"Command not sucessful"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.status));
    ConnectMassErase(SimFaultKind::kNak, 999, 0);
    recorder->ReportStatusAt(3, c.status);
    view = RecordingView{};
    EXPECT_EQ(RunLinDownload(view), c.result);
    EXPECT_EQ(view.boxes, c.boxes);
    EXPECT_EQ(view.log.back(), "Mass Erasing ok");
    EXPECT_EQ(LogCount("Error during Erase"), c.result ? 0 : 1);
  }
}

}  // namespace
}  // namespace tolvik::testing
