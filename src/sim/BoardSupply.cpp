#include "sim/BoardSupply.h"

namespace tolvik::sim {

namespace {
// The station finds the board or connects to it, flashes it and looks at it once
// or twice more; then it is taken away.
constexpr uint32_t kIdentitiesBeforeLift = 3;
// Between lifting one board off and putting the next one in.
constexpr uint64_t kBoardChangeMs = 600;
}  // namespace

bool BoardSupply::NewBoardArrived(uint64_t nowMs) {
  if (present_ || number_ >= boards_ || nowMs < nextArrivalMs_) return false;
  ++number_;
  present_ = true;
  identities_ = 0;
  return true;
}

void BoardSupply::AfterIdentity(uint64_t nowMs) {
  if (boards_ == 0 || !present_) return;
  if (++identities_ < kIdentitiesBeforeLift) return;
  present_ = false;
  nextArrivalMs_ = nowMs + kBoardChangeMs;
}

std::vector<uint8_t> BoardSupply::OldContents(uint32_t number, uint32_t size) {
  // A simple generator seeded by the board's number: firmware of some earlier
  // product, never the image being flashed and never erased.
  std::vector<uint8_t> bytes(size);
  uint32_t state = 0x9E3779B9u * number + 0x7F4A7C15u;
  for (uint8_t& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace tolvik::sim
