/*
 * A fuzzer-scripted dongle. Each Write moves the next answer from the input into the pending
 * queue. GetQueueStatus reveals that answer a pace step at a time, and Read takes only bytes
 * already revealed. WaitForData moves the virtual clock forward, and Purge empties both the queue
 * and the revealed count, so no answer carries over to the next request.
 */
#include "support/AnswerDevice.h"

#include <algorithm>

namespace tolvik::fuzz {

namespace {
constexpr uint8_t kFailingWrite = 0xFF;
constexpr uint8_t kPaceMask = 0x3F;
constexpr uint8_t kShortReadBit = 0x80;
}  // namespace

FtStatus AnswerDevice::Write(const uint8_t*, uint32_t length, uint32_t* written) {
  const uint8_t answerLength = input_.Byte();
  if (answerLength == kFailingWrite) {
    *written = 0;
    return kFtIoError;
  }
  const uint8_t pace = input_.Byte();
  pace_ = pace & kPaceMask;
  shortRead_ = (pace & kShortReadBit) != 0;
  for (char c : input_.Bytes(answerLength)) pending_.push_back(static_cast<uint8_t>(c));
  *written = length;
  return kFtOk;
}

FtStatus AnswerDevice::GetQueueStatus(uint32_t* queued) {
  // A pace of 0 reveals the whole answer at the first look. Pace 5 with 12 bytes pending reveals
  // 5, then 10, then 12.
  const size_t step = pace_ == 0 ? pending_.size() : pace_;
  visible_ = std::min(pending_.size(), visible_ + step);
  *queued = static_cast<uint32_t>(visible_);
  return kFtOk;
}

FtStatus AnswerDevice::Read(uint8_t* buffer, uint32_t length, uint32_t* got) {
  size_t n = std::min<size_t>(length, visible_);
  // The halving happens on one read only. Asking for 6 of 6 revealed bytes returns 3, and the next
  // read behaves normally.
  if (shortRead_) {
    n /= 2;
    shortRead_ = false;
  }
  for (size_t i = 0; i < n; ++i) {
    buffer[i] = pending_.front();
    pending_.pop_front();
  }
  visible_ -= n;
  *got = static_cast<uint32_t>(n);
  return kFtOk;
}

void AnswerDevice::WaitForData(uint32_t maxWaitMs) {
  // A full wait is charged only when no answer is pending at all. While bytes are pending but not
  // yet revealed, each wait costs 1 ms.
  if (visible_ == 0 && pending_.empty()) clock_.AdvanceMs(maxWaitMs);
  if (visible_ == 0 && !pending_.empty()) clock_.AdvanceMs(1);
}

}  // namespace tolvik::fuzz
