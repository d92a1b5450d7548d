/*
 * Foresees, without a dongle, the requests, bytes and milliseconds of each phase of a download of
 * the loaded file. It walks the same steps as the I2C or LIN sequences and prices each request
 * with the simulator's cost model. PlanRecorder holds the phase in progress: Begin closes the one
 * before it, each exchange or send adds one request and its bytes, and one shared PlanTimeline
 * moves forward by the modelled answer time. A phase's duration is how far the timeline moved
 * between its Begin and the next Begin or Finish. PlanDownload picks the bus by linVariant and
 * adds the run request on demand.
 */
#include "plan/DownloadPlan.h"

#include <optional>

#include "download/I2cDownloadPackets.h"
#include "download/LinMessages.h"
#include "download/LinPages.h"
#include "download/RecordFrames.h"
#include "link/I2cPackets.h"
#include "link/LinFrames.h"
#include "plan/PlanTimeline.h"
#include "sim/SimTiming.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

// The sequences' five-second sweep of the bar (25 steps of 200 ms) while the
// target erases its whole flash; the answer is fetched after it.
constexpr uint64_t kMassEraseSweepMs = 5000;
// The link's status read: the LIN transfer command and the status-read PID.
constexpr size_t kStatusReadRequestBytes = 2;

// Counts what each phase sends and how long it takes.
class PlanRecorder {
 public:
  // Closing first stores the previous phase's totals before the counters start again at zero.
  void Begin(FlashPhase phase) {
    Close();
    current_ = PlannedPhase{phase, 0, 0, timeline_.NowMs()};
  }
  void Exchange(size_t requestBytes, const sim::Exchange& cost) {
    Count(requestBytes);
    timeline_.Exchange(cost);
  }
  // The request is counted, but the clock does not move; its answer time waits for CollectAnswer.
  void SendWithoutWaiting(size_t requestBytes, const sim::Exchange& cost) {
    Count(requestBytes);
    timeline_.Send(cost);
  }
  // The answer is taken at whichever is later, the sweep's end or the modelled answer, so an
  // answer ready after 3 s still costs the full 5 s.
  void EraseSweepThenAnswer() {
    timeline_.Pause(kMassEraseSweepMs);
    timeline_.CollectAnswer();
  }
  void PauseForEraseSweep() { timeline_.Pause(kMassEraseSweepMs); }

  DownloadPlan Finish() {
    Close();
    return plan_;
  }

 private:
  // Every caller has called Begin first, so current_ holds a phase here.
  void Count(size_t bytes) {
    ++current_->requests;
    current_->bytes += bytes;
  }
  void Close() {
    if (!current_) return;
    // `ms` held the phase's start until now.
    current_->ms = timeline_.NowMs() - current_->ms;
    plan_.phases.push_back(*current_);
    current_.reset();
  }

  PlanTimeline timeline_;
  std::optional<PlannedPhase> current_;
  DownloadPlan plan_;
};

template <typename Visit>
void ForEachFrame(Visit visit) {
  // Steps to the record the frame names as next, so NextRecordFrame sets the step size.
  for (uint32_t record = 0; record < projectState.hexRecordCount;) {
    const RecordFrame frame = NextRecordFrame(record);
    visit(frame);
    record = frame.NextRecord();
  }
}

uint64_t FrameProgramNs(const RecordFrame& frame) {
  return sim::ProgramNs(frame.address, static_cast<uint32_t>(frame.data.size()));
}

void I2cFrames(PlanRecorder& plan, bool verify) {
  ForEachFrame([&](const RecordFrame& frame) {
    const std::vector<uint8_t> packet = verify ? BuildI2cVerifyPacket(frame.address, frame.data)
                                               : BuildI2cWritePacket(frame.address, frame.data);
    // A verify packet charges no target work; a write packet charges the frame's programming time.
    plan.Exchange(packet.size(), I2cPacketCost(packet.size(), verify ? 0 : FrameProgramNs(frame)));
  });
}

// As RunI2cDownload goes.
void PlanI2c(PlanRecorder& plan) {
  const ProjectState& s = projectState;
  const bool massErase = s.massEraseEnabled == 1;
  if (massErase) {
    plan.Begin(FlashPhase::kMassErase);
    const std::vector<uint8_t> packet = BuildI2cEraseAllPacket();
    plan.SendWithoutWaiting(packet.size(), I2cPacketCost(packet.size(), sim::kMassEraseNs));
    plan.EraseSweepThenAnswer();
    // Mass erase alone ends the plan; otherwise the page erase below is skipped because the mass
    // erase ran.
    if (s.programEnabled != 1 && s.verifyEnabled != 1) return;
  }
  if (s.programEnabled == 1) {
    if (!massErase) {
      plan.Begin(FlashPhase::kPageErase);
      // Only pages marked in PageMap get an erase packet, one packet per page.
      for (uint32_t page = 0; page < kPageMapEntries; ++page) {
        if (s.PageMap[page] == 0) continue;
        const std::vector<uint8_t> packet = BuildI2cErasePagePacket(page);
        plan.Exchange(packet.size(), I2cPacketCost(packet.size(), sim::kPageEraseNs));
      }
    }
    plan.Begin(FlashPhase::kProgramming);
    I2cFrames(plan, false);
  }
  if (s.verifyEnabled == 1) {
    plan.Begin(FlashPhase::kVerify);
    I2cFrames(plan, true);
  }
}

void LinCommand(PlanRecorder& plan, const LinMessage& message, uint64_t targetWorkNs = 0) {
  plan.Exchange(message.size(), LinFramesCost(message.size(), targetWorkNs));
}

void LinStatusRead(PlanRecorder& plan) {
  plan.Exchange(kStatusReadRequestBytes, LinStatusReadCost());
}

void LinPageErase(PlanRecorder& plan) {
  plan.Begin(FlashPhase::kPageErase);
  const uint32_t highest = HighestUsedPage();
  // A run of used pages is erased by one message. If UsedRunLength(3) is 3, one message covers
  // pages 3 to 5, is charged three page erases, and the loop goes on at page 6.
  for (uint32_t page = 0; page <= highest;) {
    if (projectState.PageMap[page] == 0) {
      ++page;
      continue;
    }
    const uint32_t pages = UsedRunLength(page);
    LinCommand(plan, BuildPageEraseMessage(page, pages), pages * sim::kPageEraseNs);
    LinStatusRead(plan);
    page += pages;
  }
}

void LinProgramming(PlanRecorder& plan) {
  plan.Begin(FlashPhase::kProgramming);
  ForEachFrame([&](const RecordFrame& frame) {
    LinCommand(plan, BuildWriteMessage(frame.address, static_cast<uint32_t>(frame.data.size())));
    // The data goes as its own request after the write command and carries the frame's programming
    // time.
    const std::vector<uint8_t> data = BuildDataMessages(frame.data);
    plan.Exchange(data.size(), LinFramesCost(data.size(), FrameProgramNs(frame)));
  });
}

void LinVerify(PlanRecorder& plan) {
  plan.Begin(FlashPhase::kVerify);
  const uint32_t highest = HighestUsedPage();
  // Unlike erasing, verifying sends one message and one status read for each used page.
  for (uint32_t page = 0; page <= highest; ++page) {
    if (projectState.PageMap[page] == 0) continue;
    LinCommand(plan, BuildPageVerifyMessage(page));
    LinStatusRead(plan);
  }
}

void LinChecksumWord(PlanRecorder& plan) {
  plan.Begin(FlashPhase::kChecksumWord);
  LinCommand(plan, BuildWriteMessage(kChecksumWordAddress, kChecksumWriteBytes));
  // The word's value does not change what is sent or how long it takes.
  LinCommand(plan, BuildChecksumWordMessage(0),
             sim::ProgramNs(kChecksumWordAddress, kChecksumWriteBytes));
  // Page 0 is verified again after the checksum word has been written.
  LinCommand(plan, BuildPageVerifyMessage(0));
  LinStatusRead(plan);
}

// As RunLinDownload goes.
void PlanLin(PlanRecorder& plan) {
  const ProjectState& s = projectState;
  const bool massErase = s.massEraseEnabled == 1;
  if (massErase) {
    plan.Begin(FlashPhase::kMassErase);
    LinCommand(plan, BuildMassEraseMessage(), sim::kMassEraseNs);
    plan.PauseForEraseSweep();
    // The first status frame arrives after the sweep; the second carries the outcome.
    LinStatusRead(plan);
    LinStatusRead(plan);
  }
  if (s.programEnabled == 1) {
    if (!massErase) LinPageErase(plan);
    LinProgramming(plan);
  } else if (massErase && s.verifyEnabled != 1) {
    return;
  }
  LinVerify(plan);
  // Without programming the word is compared in page 0, never written.
  if (s.programEnabled == 1) LinChecksumWord(plan);
}

void PlanRun(PlanRecorder& plan) {
  plan.Begin(FlashPhase::kRun);
  // LIN starts the target with a single restart frame under the project's secure-write PID.
  if (projectState.linVariant == kLinVariant) {
    LinCommand(plan, LinRestartFrame(projectState.secureWritePid));
    return;
  }
  // The run packet carries no data; its address does not change its size.
  const std::vector<uint8_t> packet = BuildI2cPacket(kI2cRun, 0, nullptr, 0);
  plan.Exchange(packet.size(), I2cPacketCost(packet.size(), 0));
}

}  // namespace

// Each count is summed over the phases; the total's phase field keeps its default.
PlannedPhase DownloadPlan::Total() const {
  PlannedPhase total;
  for (const PlannedPhase& p : phases) {
    total.requests += p.requests;
    total.bytes += p.bytes;
    total.ms += p.ms;
  }
  return total;
}

DownloadPlan PlanDownload(bool run) {
  PlanRecorder plan;
  // A file with no bytes gives an empty plan, whose totals are all zero.
  if (projectState.hexByteCount == 0) return plan.Finish();
  if (projectState.linVariant == kLinVariant) {
    PlanLin(plan);
  } else {
    PlanI2c(plan);
  }
  if (run) PlanRun(plan);
  return plan.Finish();
}

}  // namespace tolvik
