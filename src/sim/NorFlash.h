#pragma once
#include <cstdint>
#include <vector>

#include "state/ProjectState.h"

namespace tolvik::sim {

inline constexpr uint32_t kFlashPageBytes = kPageBytes;
inline constexpr uint8_t kErasedByte = 0xFF;

// A NOR flash window: erasing sets whole pages to 0xFF, programming can only clear
// bits, so data written onto a page that was not erased comes out as the AND of
// old and new, as on silicon.
class NorFlash {
 public:
  NorFlash(uint32_t base, uint32_t size, const std::vector<uint8_t>& initial);

  uint32_t Base() const { return base_; }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // True when all of [address, address + count) lies in the window (count > 0).
  bool Contains(uint64_t address, uint64_t count) const;
  uint8_t At(uint32_t address) const { return bytes_[address - base_]; }

  void EraseAll();
  // Erases `pages` pages from the page-aligned `address`; the caller checked the range.
  void ErasePages(uint32_t address, uint32_t pages);
  void Program(uint32_t address, const uint8_t* data, uint32_t count);
  // Sum of the little-endian halfwords of [address, address + count), count even.
  uint32_t HalfwordSum(uint32_t address, uint32_t count) const;

 private:
  uint32_t base_;
  std::vector<uint8_t> bytes_;
};

}  // namespace tolvik::sim
