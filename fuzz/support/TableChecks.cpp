/*
 * Holds the promises the fuzz targets check against the global projectState around a load.
 * PrepareLoad sets the variant, flash size and path, and zeroes the load counters before each
 * load. After an accepted load, CheckLoadedTable walks the filled record slots and recomputes the
 * counters from them. After a refused load, CheckNothingLoaded demands an empty table and page
 * map.
 */
#include "support/TableChecks.h"

#include <algorithm>
#include <unordered_map>

#include "image/RecordTable.h"
#include "state/ProjectState.h"
#include "support/FuzzCheck.h"

namespace tolvik::fuzz {

namespace {
// These are the last bytes of the download windows. I2C runs from 0 to 0xF7FF, and LIN runs from
// kLinFlashBase to 0x877FF, or to 0x977FF with largeFlash.
constexpr uint32_t kI2cLast = 0xF7FF;
constexpr uint32_t kLin5510Last = 0x877FF;
constexpr uint32_t kLin5512Last = 0x977FF;

// Page numbers wrap at 256. Only pages below kPageMapEntries are checked against the map.
size_t PageOf(uint32_t address) { return (address / kPageBytes) % 256; }
}  // namespace

AddressWindow DownloadWindow(uint8_t variant, uint8_t largeFlash) {
  if (variant != kLinVariant) return {0, kI2cLast};
  return {kLinFlashBase, largeFlash ? kLin5512Last : kLin5510Last};
}

void CheckLoadedTable(AddressWindow window) {
  const ProjectState& s = projectState;
  // The slot after the last record must be unused, so the count has to leave room for it.
  FUZZ_CHECK(s.hexRecordCount < kHexRecordSlots);
  FUZZ_CHECK(s.HexRecordTable[s.hexRecordCount].valid == 0);
  uint64_t bytes = 0;
  uint32_t highest = 0;
  // Slots may repeat a byte, never give its address another one.
  std::unordered_map<uint32_t, uint8_t> byteAt;
  for (uint32_t slot = 0; slot < s.hexRecordCount; ++slot) {
    const HexRecord& r = s.HexRecordTable[slot];
    FUZZ_CHECK(r.valid == 1);
    FUZZ_CHECK(r.length >= 1 && r.length <= kHexRecordDataBytes);
    const uint32_t first = r.Address();
    const uint32_t last = first + r.length - 1;
    FUZZ_CHECK(first >= window.first && last <= window.last);
    if (s.linVariant == kLinVariant) {
      // A LIN record lies wholly on one side of kLinBlockBoundary.
      FUZZ_CHECK(first >= kLinBlockBoundary || last < kLinBlockBoundary);
    }
    // Only the pages of a record's first and last bytes are checked.
    for (uint32_t a : {first, last}) {
      if (PageOf(a) < kPageMapEntries) FUZZ_CHECK(s.PageMap[PageOf(a)] == 1);
    }
    for (uint32_t k = 0; k < r.length; ++k) {
      // emplace reports an address seen before, and that address's byte must then match.
      const auto [it, fresh] = byteAt.emplace(first + k, r.data[k]);
      FUZZ_CHECK(fresh || it->second == r.data[k]);
    }
    bytes += r.length;
    highest = std::max(highest, last);
  }
  // The summed lengths, the highest last byte and the count of map entries set to 1 must match the
  // stored totals.
  FUZZ_CHECK(bytes == s.hexByteCount);
  FUZZ_CHECK(s.hexByteCount > 0);
  FUZZ_CHECK(highest == s.lastAddress);
  FUZZ_CHECK(s.usedPageCount ==
             static_cast<uint32_t>(std::count(s.PageMap.begin(), s.PageMap.end(), 1)));
}

// The record table and page map are not cleared here. Emptying them is left to the load itself.
void PrepareLoad(uint8_t variant, uint8_t largeFlash, const std::string& path) {
  ProjectState& s = projectState;
  s.linVariant = variant;
  s.largeFlash = largeFlash;
  s.hexFilePath = path;
  s.binaryBase.reset();
  s.segmentBase = 0;
  s.hexByteCount = 0;
  s.hexRecordCount = 0;
  s.lastAddress = 0;
  s.usedPageCount = 0;
}

void CheckNothingLoaded() {
  const ProjectState& s = projectState;
  FUZZ_CHECK(s.hexByteCount == 0);
  FUZZ_CHECK(s.hexRecordCount == 0);
  FUZZ_CHECK(s.usedPageCount == 0);
  FUZZ_CHECK(s.lastAddress == 0);
  FUZZ_CHECK(s.HexRecordTable[0].valid == 0);
  FUZZ_CHECK(std::all_of(s.PageMap.begin(), s.PageMap.end(), [](uint8_t p) { return p == 0; }));
}

}  // namespace tolvik::fuzz
