#pragma once
#include <cstdint>

namespace tolvik {

// The LIN flash erases in blocks: pages 0 to 63, 64 to 127 and 128 onwards. One
// erase command never covers pages of two blocks.
inline constexpr uint32_t kPagesPerEraseBlock = 64;

// Highest page whose PageMap entry is set; 0 when none is.
uint32_t HighestUsedPage();
// Pages in use from `firstPage` on, without a gap, inside `firstPage`'s erase block.
uint32_t UsedRunLength(uint32_t firstPage);

}  // namespace tolvik
