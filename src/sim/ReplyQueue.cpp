/*
 * Delays answers between the dongle and the PC. Schedule queues chunks in send order, Promote
 * moves due chunks into the visible bytes, and Take and Purge consume them.
 */
#include "sim/ReplyQueue.h"

namespace tolvik::sim {

void ReplyQueue::Schedule(uint64_t atChipNs, uint64_t readyMs, std::vector<uint8_t> bytes) {
  pending_.push_back({atChipNs, readyMs, std::move(bytes)});
}

void ReplyQueue::Purge(uint64_t nowNs) {
  visible_.clear();
  while (!pending_.empty() && pending_.front().atChipNs <= nowNs) pending_.pop_front();
}

void ReplyQueue::Promote(uint64_t nowMs) {
  while (!pending_.empty() && pending_.front().readyMs <= nowMs) {
    // Chunks become visible only from the front, so a ready chunk never overtakes an earlier one.
    visible_.insert(visible_.end(), pending_.front().bytes.begin(), pending_.front().bytes.end());
    pending_.pop_front();
  }
}

uint32_t ReplyQueue::Take(uint8_t* out, uint32_t max) {
  uint32_t n = 0;
  while (n < max && !visible_.empty()) {
    out[n++] = visible_.front();
    visible_.pop_front();
  }
  return n;
}

void ReplyQueue::Clear() {
  pending_.clear();
  visible_.clear();
}

std::optional<uint64_t> ReplyQueue::NextReadyMs() const {
  if (pending_.empty()) return std::nullopt;
  return pending_.front().readyMs;
}

}  // namespace tolvik::sim
