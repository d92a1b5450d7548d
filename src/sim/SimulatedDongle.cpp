/*
 * Models the USB driver calls of one dongle on top of a VirtualDongle. Each Write is a numbered
 * request: the dongle handles it and ExchangeSchedule timestamps the answer. The answer then waits
 * in the ReplyQueue until the timeline reaches it, and only then can GetQueueStatus and Read see
 * it. Every call except the open passes Guard, which also applies a planned unplug. The other
 * planned faults strike inside the call of the request they name.
 */
#include <algorithm>

#include "link/Transport.h"
#include "sim/ExchangeSchedule.h"
#include "sim/FaultTracker.h"
#include "sim/ReplyQueue.h"
#include "sim/SimTimeline.h"
#include "sim/SimTiming.h"
#include "sim/Simulator.h"
#include "sim/VirtualDongle.h"

namespace tolvik {

using namespace sim;

namespace {

constexpr uint8_t kMinLatencyTimerMs = 2;
constexpr uint32_t kPurgeMaskAll = 3;

}  // namespace

struct SimulatedDongle::Impl {
  explicit Impl(SimConfig config)
      : serial(config.serial.empty() ? kDongleSerial : config.serial),
        clock(PickClock(config)),
        timeline(*clock),
        dongle(config),
        faults(config.faults),
        chunked(config.chunkedReplies) {}

  ~Impl() {
    // Restores the clock that was replaced, but only while the owned clock is still the active
    // one.
    if (ownedClock && &ActiveClock() == ownedClock.get()) SetActiveClock(previousClock);
  }

  Clock* PickClock(const SimConfig& config) {
    // A given clock wins, and realtime uses the active clock. Otherwise a virtual clock is created
    // and installed as the active clock.
    if (config.clock) return config.clock;
    if (config.realtime) return &ActiveClock();
    ownedClock = std::make_unique<VirtualClock>();
    previousClock = &ActiveClock();
    SetActiveClock(ownedClock.get());
    return ownedClock.get();
  }

  // Every driver call but the open passes here first; `request` is the request the
  // call belongs to (the purge and latency setting before a Write belong to it).
  FtStatus Guard(uint32_t request) {
    if (unplugged) return kFtDeviceNotFound;
    if (faults.UnplugDue(request)) {
      unplugged = true;
      open = false;
      queue.Clear();
      return kFtDeviceNotFound;
    }
    return open ? kFtOk : kFtInvalidHandle;
  }

  void Promote() { queue.Promote(timeline.NowMs()); }

  void Schedule(const Exchange& e) {
    for (const AnswerChunk& c : schedule.Place(timeline.NowMs(), e, latencyTimerMs, chunked)) {
      const auto first = e.answer.begin() + static_cast<std::ptrdiff_t>(c.first);
      queue.Schedule(c.atChipNs, c.readyMs, {first, first + static_cast<std::ptrdiff_t>(c.count)});
    }
  }

  std::string serial;
  // ownedClock and previousClock are declared before clock so that PickClock's assignments to them
  // are made after their own initialization, and are not undone by it.
  std::unique_ptr<VirtualClock> ownedClock;
  Clock* previousClock = nullptr;
  Clock* clock;
  // Built from *clock, so it must follow clock.
  SimTimeline timeline;
  VirtualDongle dongle;
  FaultTracker faults;
  bool chunked;
  ReplyQueue queue;
  bool open = false;
  bool unplugged = false;
  uint8_t latencyTimerMs = kPowerUpLatencyTimerMs;
  uint32_t writes = 0;
  ExchangeSchedule schedule;
};

SimulatedDongle::SimulatedDongle(SimConfig config)
    : impl_(std::make_unique<Impl>(std::move(config))) {}

SimulatedDongle::~SimulatedDongle() = default;

FtStatus SimulatedDongle::OpenBySerial(const std::string& serial) {
  Impl& s = *impl_;
  if (serial != s.serial) return kFtDeviceNotFound;
  // Opening also brings an unplugged dongle back, with the latency timer at its power-up value and
  // an empty queue.
  if (s.open) return kFtDeviceNotOpened;  // the driver gives a device to one handle only
  s.open = true;
  s.unplugged = false;
  s.latencyTimerMs = kPowerUpLatencyTimerMs;
  s.queue.Clear();
  return kFtOk;
}

FtStatus SimulatedDongle::SetLatencyTimer(uint8_t milliseconds) {
  Impl& s = *impl_;
  // Calls made before a Write count against the request that Write will become. So purge-error@3
  // strikes the purge that precedes the third Write.
  if (FtStatus status = s.Guard(s.writes + 1)) return status;
  if (milliseconds < kMinLatencyTimerMs) return kFtInvalidParameter;
  s.latencyTimerMs = milliseconds;
  return kFtOk;
}

FtStatus SimulatedDongle::Purge(uint32_t mask) {
  Impl& s = *impl_;
  if (FtStatus status = s.Guard(s.writes + 1)) return status;
  // The fault is checked before the mask, so it strikes even a purge with an invalid mask.
  if (s.faults.Strikes(SimFaultKind::kPurgeError, s.writes + 1)) return kFtIoError;
  if (mask == 0 || (mask & ~kPurgeMaskAll) != 0) return kFtInvalidParameter;
  // Only the receive side holds anything; a transmit-only purge succeeds and changes nothing.
  if (mask & kFtPurgeRx) {
    s.queue.Purge(s.timeline.NowMs() * kNsPerMs);
  }
  return kFtOk;
}

FtStatus SimulatedDongle::Write(const uint8_t* data, uint32_t length, uint32_t* written) {
  Impl& s = *impl_;
  if (written) *written = 0;
  if (FtStatus status = s.Guard(s.writes + 1)) return status;
  uint32_t request = ++s.writes;
  // A write error leaves *written at 0. Silence reports every byte written, but the dongle never
  // sees the request and no answer comes.
  if (s.faults.Strikes(SimFaultKind::kWriteError, request)) return kFtIoError;
  if (written) *written = length;
  if (s.faults.Strikes(SimFaultKind::kSilence, request)) return kFtOk;

  s.dongle.At(s.timeline.NowMs());
  Exchange e;
  // Nak is checked before dongle-timeout, and either one replaces the handling, so the target's
  // state is unchanged.
  if (s.faults.Strikes(SimFaultKind::kNak, request)) {
    e = s.dongle.Refuse(data, length, kNoAck);
  } else if (s.faults.Strikes(SimFaultKind::kDongleTimeout, request)) {
    e = s.dongle.Refuse(data, length, kDongleTimeout);
  } else {
    e = s.dongle.Handle(data, length);
  }
  // Only a status-frame answer can carry this fault. The last byte is the frame checksum, so the
  // PC sees the frame with a wrong checksum. Planned on a request with any other answer, it stays
  // unstruck.
  if (e.statusFrame && s.faults.Strikes(SimFaultKind::kBadChecksum, request)) {
    e.answer.back() = static_cast<uint8_t>(e.answer.back() + 1);
  }
  s.Schedule(e);
  return kFtOk;
}

FtStatus SimulatedDongle::GetQueueStatus(uint32_t* queued) {
  Impl& s = *impl_;
  *queued = 0;
  // Queue status, reads and the close belong to the request last written. Before any Write that is
  // request 0, which a parsed plan cannot name.
  if (FtStatus status = s.Guard(s.writes)) return status;
  if (s.faults.Strikes(SimFaultKind::kQueueError, s.writes)) return kFtIoError;
  s.Promote();
  *queued = s.queue.VisibleCount();
  return kFtOk;
}

FtStatus SimulatedDongle::Read(uint8_t* buffer, uint32_t length, uint32_t* got) {
  Impl& s = *impl_;
  *got = 0;
  if (FtStatus status = s.Guard(s.writes)) return status;
  if (s.faults.Strikes(SimFaultKind::kReadError, s.writes)) return kFtIoError;
  s.Promote();
  uint32_t count = std::min(length, s.queue.VisibleCount());
  // With 9 visible bytes, a short read takes 4 and leaves 5 for the next read.
  if (s.faults.Strikes(SimFaultKind::kShortRead, s.writes)) count /= 2;
  *got = s.queue.Take(buffer, count);
  return kFtOk;
}

FtStatus SimulatedDongle::Close() {
  Impl& s = *impl_;
  if (FtStatus status = s.Guard(s.writes)) return status;
  s.open = false;
  s.queue.Clear();
  return kFtOk;
}

void SimulatedDongle::WaitForData(uint32_t maxWaitMs) {
  Impl& s = *impl_;
  uint64_t waitMs = maxWaitMs;
  // Closed or unplugged, the call always sleeps for the full maxWaitMs. Otherwise it returns at
  // once if data is visible, or sleeps until the next chunk is ready if that comes sooner.
  if (s.open && !s.unplugged) {
    s.Promote();
    if (s.queue.VisibleCount() > 0) return;
    if (auto readyMs = s.queue.NextReadyMs()) {
      // Promote just removed every chunk already due, so readyMs is later than now and the
      // difference does not wrap.
      waitMs = std::min(waitMs, *readyMs - s.timeline.NowMs());
    }
  }
  if (waitMs > 0) s.clock->SleepMs(static_cast<uint32_t>(waitMs));
}

const std::vector<uint8_t>& SimulatedDongle::Flash() const { return impl_->dongle.Flash().Bytes(); }

uint32_t SimulatedDongle::FlashBase() const { return impl_->dongle.Flash().Base(); }

uint32_t SimulatedDongle::RequestCount() const { return impl_->writes; }

SimFaultPlan SimulatedDongle::FaultsNotStruck() const { return impl_->faults.NotStruck(); }

uint32_t SimulatedDongle::RunCount() const { return impl_->dongle.RunCount(); }

uint32_t SimulatedDongle::BoardNumber() const { return impl_->dongle.Boards().BoardNumber(); }

bool SimulatedDongle::BoardsExhausted() const { return impl_->dongle.Boards().Exhausted(); }

double SimulatedDongle::ModeledSeconds() const { return impl_->timeline.NowMs() / 1000.0; }

double SimulatedDongle::BusOnlySeconds() const { return impl_->schedule.BusNs() / 1e9; }

Clock& SimulatedDongle::SimClock() { return *impl_->clock; }

}  // namespace tolvik
