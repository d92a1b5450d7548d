/*
 * Holds the simulated flash contents as bytes behind a base address. The targets check ranges with
 * Contains before they call ErasePages, Program or At, which do no checking of their own.
 */
#include "sim/NorFlash.h"

#include <algorithm>

namespace tolvik::sim {

NorFlash::NorFlash(uint32_t base, uint32_t size, const std::vector<uint8_t>& initial)
    : base_(base), bytes_(initial) {
  // A shorter initial image is padded with erased bytes, and a longer one is cut to `size`.
  bytes_.resize(size, kErasedByte);
}

bool NorFlash::Contains(uint64_t address, uint64_t count) const {
  // The end is computed in 64 bits, so a range past the 4 GiB limit is refused instead of
  // wrapping.
  return count > 0 && address >= base_ && address + count <= uint64_t{base_} + bytes_.size();
}

void NorFlash::EraseAll() { std::fill(bytes_.begin(), bytes_.end(), kErasedByte); }

void NorFlash::ErasePages(uint32_t address, uint32_t pages) {
  auto first = bytes_.begin() + (address - base_);
  std::fill(first, first + uint64_t{pages} * kFlashPageBytes, kErasedByte);
}

void NorFlash::Program(uint32_t address, const uint8_t* data, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) bytes_[address - base_ + i] &= data[i];
}

uint32_t NorFlash::HalfwordSum(uint32_t address, uint32_t count) const {
  uint32_t sum = 0;
  // With an odd count, the last byte is left out of the sum.
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    sum += At(address + i) + 256u * At(address + i + 1);
  }
  return sum;
}

}  // namespace tolvik::sim
