#include "download/LinPages.h"

#include <algorithm>

#include "state/ProjectState.h"

namespace tolvik {

uint32_t HighestUsedPage() {
  for (uint32_t p = kPageMapEntries; p-- > 0;) {
    if (projectState.PageMap[p] != 0) return p;
  }
  return 0;
}

uint32_t UsedRunLength(uint32_t firstPage) {
  // The last block runs from page 128 to the last page of the window.
  const uint32_t blockEnd = std::min<uint32_t>(
      (firstPage / kPagesPerEraseBlock + 1) * kPagesPerEraseBlock, kPageMapEntries);
  uint32_t n = 1;
  while (firstPage + n < blockEnd && projectState.PageMap[firstPage + n] != 0) ++n;
  return n;
}

}  // namespace tolvik
