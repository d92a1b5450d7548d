#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "link/FtDevice.h"
#include "platform/Clock.h"

namespace tolvik::testing {

// A dongle that replays scripted answers on a virtual clock and records every
// call made to it, for the link's tests.
class ScriptedDevice final : public FtDevice {
 public:
  enum class Call { kOpen, kLatency, kPurge, kWrite, kQueue, kRead, kClose };

  // One USB transfer of an answer: its bytes become visible `afterMs` after the
  // write they answer.
  struct Chunk {
    std::vector<uint8_t> bytes;
    uint32_t afterMs = 0;
  };

  explicit ScriptedDevice(VirtualClock& clock) : clock_(clock) {}

  // The answer to the next write that has none yet; a write without an answer
  // is met with silence.
  void AnswerNextWrite(std::vector<Chunk> chunks) { answers_.push_back(std::move(chunks)); }
  void AnswerNextWrite(std::vector<uint8_t> bytes) { AnswerNextWrite({Chunk{std::move(bytes)}}); }

  // The answer to every write that has no answer of its own.
  void AnswerEveryWrite(std::vector<uint8_t> bytes) { defaultAnswer_ = std::move(bytes); }

  // The `nth` call of that kind from now on (1 = the next) returns `status`.
  void FailCall(Call call, FtStatus status, uint32_t nth = 1) {
    failures_[call][callCount_[call] + nth] = status;
  }
  // Every call but the open returns "device not found" until it is opened again.
  void Unplug() { unplugged_ = true; }
  // The next `count` reads deliver one byte less than asked; that byte is lost.
  void ShortenReads(uint32_t count) { shortReads_ = count; }
  // Bytes queued at once, as if the dongle had sent them unasked.
  void QueueNow(std::vector<uint8_t> bytes) {
    visible_.insert(visible_.end(), bytes.begin(), bytes.end());
  }

  const std::vector<std::vector<uint8_t>>& Writes() const { return writes_; }
  const std::vector<std::string>& Calls() const { return calls_; }
  // Calls of a kind recorded since the last ForgetCalls.
  uint32_t Count(Call call) const {
    static const char* const kNames[] = {"Open",  "Latency", "Purge", "Write",
                                         "Queue", "Read",    "Close"};
    const std::string name = kNames[static_cast<int>(call)];
    uint32_t n = 0;
    for (const std::string& c : calls_) n += c.rfind(name, 0) == 0;
    return n;
  }
  void ForgetCalls() {
    calls_.clear();
    writes_.clear();
  }
  std::string LastOpenedSerial() const { return openedSerial_; }

  FtStatus OpenBySerial(const std::string& serial) override {
    calls_.push_back("Open " + serial);
    if (const FtStatus s = Scripted(Call::kOpen); s != kFtOk) return s;
    unplugged_ = false;
    openedSerial_ = serial;
    return kFtOk;
  }
  FtStatus SetLatencyTimer(uint8_t ms) override {
    calls_.push_back("Latency " + std::to_string(ms));
    return Scripted(Call::kLatency);
  }
  FtStatus Purge(uint32_t mask) override {
    calls_.push_back("Purge " + std::to_string(mask));
    if (const FtStatus s = Scripted(Call::kPurge); s != kFtOk) return s;
    // Also what is still on its way: a purge leaves no stale answer behind.
    pending_.clear();
    visible_.clear();
    return kFtOk;
  }
  FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) override {
    calls_.push_back("Write");
    if (const FtStatus s = Scripted(Call::kWrite); s != kFtOk) return s;
    writes_.emplace_back(data, data + length);
    *written = length;
    if (!answers_.empty()) {
      for (Chunk& c : answers_.front()) pending_.push_back({clock_.NowMs() + c.afterMs, c.bytes});
      answers_.pop_front();
    } else if (!defaultAnswer_.empty()) {
      pending_.push_back({clock_.NowMs(), defaultAnswer_});
    }
    return kFtOk;
  }
  FtStatus GetQueueStatus(uint32_t* queued) override {
    calls_.push_back("Queue");
    if (const FtStatus s = Scripted(Call::kQueue); s != kFtOk) return s;
    Release();
    *queued = static_cast<uint32_t>(visible_.size());
    return kFtOk;
  }
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override {
    calls_.push_back("Read " + std::to_string(length));
    if (const FtStatus s = Scripted(Call::kRead); s != kFtOk) return s;
    Release();
    const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(visible_.size()));
    for (uint32_t i = 0; i < n; ++i) {
      buffer[i] = visible_.front();
      visible_.pop_front();
    }
    *got = n;
    if (shortReads_ > 0 && n > 0) {
      --shortReads_;
      --*got;
    }
    return kFtOk;
  }
  FtStatus Close() override {
    calls_.push_back("Close");
    return Scripted(Call::kClose);
  }
  void WaitForData(uint32_t maxWaitMs) override {
    Release();
    if (!visible_.empty()) return;
    uint64_t until = clock_.NowMs() + maxWaitMs;
    for (const Pending& p : pending_) until = std::min(until, std::max(p.atMs, clock_.NowMs()));
    clock_.AdvanceMs(until - clock_.NowMs());
    Release();
  }

 private:
  struct Pending {
    uint64_t atMs;
    std::vector<uint8_t> bytes;
  };

  FtStatus Scripted(Call call) {
    const uint32_t number = ++callCount_[call];
    if (unplugged_ && call != Call::kOpen) return kFtDeviceNotFound;
    auto& planned = failures_[call];
    auto it = planned.find(number);
    return it == planned.end() ? kFtOk : it->second;
  }
  // Chunks whose time has come join the receive queue, in order.
  void Release() {
    while (!pending_.empty() && pending_.front().atMs <= clock_.NowMs()) {
      visible_.insert(visible_.end(), pending_.front().bytes.begin(), pending_.front().bytes.end());
      pending_.pop_front();
    }
  }

  VirtualClock& clock_;
  std::deque<std::vector<Chunk>> answers_;
  std::vector<uint8_t> defaultAnswer_;
  std::deque<Pending> pending_;
  std::deque<uint8_t> visible_;
  std::map<Call, std::map<uint32_t, FtStatus>> failures_;
  std::map<Call, uint32_t> callCount_;
  std::vector<std::vector<uint8_t>> writes_;
  std::vector<std::string> calls_;
  std::string openedSerial_;
  uint32_t shortReads_ = 0;
  bool unplugged_ = false;
};

}  // namespace tolvik::testing
