#include "image/ImageBytes.h"

#include <algorithm>

#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// HEX lines address 64 KiB through their 16-bit field; a line never runs past it.
constexpr uint64_t kHexLineWindowBytes = 0x10000;
constexpr uint64_t kAddressSpaceBytes = uint64_t{1} << 32;
constexpr const char* kTextBeyondAddressSpace = "Data beyond the 32-bit address space";

}  // namespace

int StoreImageBytes(uint64_t address, const uint8_t* data, size_t count, uint32_t line) {
  if (address + count > kAddressSpaceBytes) {
    RefuseLoad(kTextBeyondAddressSpace, line);
    return 0;
  }
  const bool i2c = projectState.linVariant == kI2cVariant;
  size_t done = 0;
  while (done < count) {
    const uint64_t here = address + done;
    const uint64_t toWindowEnd = kHexLineWindowBytes - here % kHexLineWindowBytes;
    const size_t chunk =
        static_cast<size_t>(std::min<uint64_t>({kHexRecordDataBytes, count - done, toWindowEnd}));
    const uint64_t slotAddress = i2c ? here % kHexLineWindowBytes : here;
    const StoreResult stored = StoreHexRecord(static_cast<uint32_t>(slotAddress),
                                              static_cast<uint32_t>(chunk), data + done);
    if (stored != StoreResult::kStored) {
      // A full table is the size of the file, not the fault of one line.
      RefuseLoad(StoreRefusalText(stored), stored == StoreResult::kTableFull ? 0 : line);
      return 0;
    }
    done += chunk;
  }
  return 1;
}

}  // namespace tolvik
