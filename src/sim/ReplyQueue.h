#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace tolvik::sim {

// The receive side of the USB chip and driver. An answer reaches the chip when the
// dongle sends it; the chip passes it on to the PC in one or two transfers, which
// become visible to the queue status and reads at their modelled arrival times,
// always in the order the dongle sent them.
class ReplyQueue {
 public:
  void Schedule(uint64_t atChipNs, uint64_t readyMs, std::vector<uint8_t> bytes);
  // Makes visible every chunk whose time has come.
  void Promote(uint64_t nowMs);
  uint32_t VisibleCount() const { return static_cast<uint32_t>(visible_.size()); }
  // Takes up to `max` visible bytes; returns how many.
  uint32_t Take(uint8_t* out, uint32_t max);
  // A purge of the receive side empties the driver and the chip: it drops every
  // byte that reached the chip by `nowNs`, visible or not. Answers the dongle has
  // not sent yet arrive later, as they would from a real dongle.
  void Purge(uint64_t nowNs);
  void Clear();
  std::optional<uint64_t> NextReadyMs() const;

 private:
  struct Chunk {
    uint64_t atChipNs;
    uint64_t readyMs;
    std::vector<uint8_t> bytes;
  };
  std::deque<Chunk> pending_;
  std::deque<uint8_t> visible_;
};

}  // namespace tolvik::sim
