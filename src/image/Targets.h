#pragma once
#include <cstdint>

#include "state/ProjectState.h"

namespace tolvik {

// The facts of each target, in one table: where its flash lies, how many pages it
// has, the highest address its download programs, and where the LIN image keeps its
// checksum word. The readers, the file check, `info`, `plan`, the simulator and the
// windows take their numbers from here, so no limit is written twice.

// One target as a download sees it. Pages are `kPageBytes` everywhere.
struct TargetFacts {
  const char* name;       // "I2C", "LIN 5510", "LIN 5512"
  uint32_t flashFirst;    // first byte of the flash window
  uint32_t flashLast;     // last byte of the flash window
  uint32_t downloadLast;  // highest address the download programs

  constexpr uint32_t FlashBytes() const { return flashLast + 1 - flashFirst; }
  constexpr uint32_t Pages() const { return FlashBytes() / kPageBytes; }
};

// The I2C flash is addressed from 0, whichever model sits behind the dongle, and
// its download may fill all of it.
inline constexpr TargetFacts kI2cTarget{"I2C", 0x00000, 0x0F7FF, 0x0F7FF};
// The LIN flash lies at its bus address. Side by side on purpose: the 5510's flash
// window ends at 0x8F7FF, but the LIN download programs the smaller flash only up
// to 0x877FF; the record table warns past the window, the download refuses past
// its own, lower limit.
inline constexpr TargetFacts kLin5510Target{"LIN 5510", 0x80000, 0x8F7FF, 0x877FF};
inline constexpr TargetFacts kLin5512Target{"LIN 5512", 0x80000, 0x977FF, 0x977FF};

// The first byte of the LIN flash, page 0 of `PageMap` and offset 0 of `FlashImage`.
inline constexpr uint32_t kLinFlashBase = kLin5512Target.flashFirst;
// The LIN target programs its flash block by block: nothing may run across here.
inline constexpr uint32_t kLinBlockBoundary = 0x90000;
// The LIN image keeps its checksum word at this offset (bus address 0x80014).
inline constexpr uint32_t kChecksumWordOffset = 0x14;
inline constexpr uint32_t kChecksumWordAddress = kLinFlashBase + kChecksumWordOffset;

// The I2C variant addresses flash offsets. Its HEX reader ignores base records, and
// the readers of ELF, S-records and binaries take the flash's bus window as the same
// offsets, so an image linked at 0x80000 lands where one linked at 0 does; no other
// address reaches the I2C flash.
inline constexpr uint32_t kI2cBusWindowFirst = 0x80000;
inline constexpr uint32_t kI2cBusWindowLast = kI2cBusWindowFirst + kI2cTarget.flashLast;

// The page map and the flash image cover the larger LIN flash.
static_assert(kLin5512Target.Pages() == kPageMapEntries);
static_assert(kLin5512Target.FlashBytes() == kFlashImageBytes);
static_assert(kI2cTarget.Pages() == kLin5510Target.Pages());

// The target a download of `variant` writes to; `largeFlash` as Start sets it
// (0 a 5510, anything else a 5512) matters only for LIN.
const TargetFacts& TargetOf(uint8_t variant, uint8_t largeFlash);

}  // namespace tolvik
