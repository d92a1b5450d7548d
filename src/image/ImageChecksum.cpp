#include "image/ImageChecksum.h"

#include "image/RecordTable.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr uint32_t kChecksumWordBytes = 4;
constexpr uint32_t kHalfwordsPerPage = kPageBytes / 2;

// checksumSource values chosen in the Configuration dialog.
constexpr uint32_t kChecksumCalculated = 0;
constexpr uint32_t kChecksumDevelopment = 1;
constexpr uint32_t kChecksumFromFile = 2;
constexpr uint32_t kNoChecksumWord = 0xFFFFFFFF;

uint32_t HalfwordAt(size_t offset) {
  const auto& image = projectState.FlashImage;
  return image[offset] + 256u * image[offset + 1];
}

void PutWord(uint32_t word) {
  for (uint32_t i = 0; i < kChecksumWordBytes; ++i) {
    projectState.FlashImage[kChecksumWordOffset + i] = static_cast<uint8_t>(word >> (8 * i));
  }
}

}  // namespace

void ClearFileWord14() {
  ProjectState& state = projectState;
  // A byte the file does not hold is erased flash; and nothing of an earlier file
  // may stand in for this one's.
  state.fileWord14.fill(0xFF);
  // Every record that holds one of the four bytes gives it up, so the image (and the
  // target, until the checksum is written) carries 0xFF there. Where records overlap,
  // the last one is the one the image would show, so its byte is the file's value.
  for (uint32_t slot = 0; slot < state.hexRecordCount; ++slot) {
    HexRecord& record = state.HexRecordTable[slot];
    if (record.valid != 1) continue;
    const uint32_t begin = record.Address();
    const uint32_t end = begin + record.length;
    for (uint32_t i = 0; i < kChecksumWordBytes; ++i) {
      const uint32_t address = kChecksumWordAddress + i;
      if (address < begin || address >= end) continue;
      state.fileWord14[i] = record.data[address - begin];
      record.data[address - begin] = 0xFF;
    }
  }
}

uint32_t PageSum(uint32_t page) {
  if (page >= kPageMapEntries) return 0;
  uint32_t sum = 0;
  for (uint32_t k = 0; k < kHalfwordsPerPage; ++k) sum += HalfwordAt(page * kPageBytes + 2 * k);
  return sum;
}

uint32_t ApplyImageChecksum() {
  ProjectState& state = projectState;
  switch (state.checksumSource) {
    case kChecksumCalculated: {
      // The sum of page 0's other 254 halfwords, whatever the word holds right now.
      const uint32_t word =
          PageSum(0) - HalfwordAt(kChecksumWordOffset) - HalfwordAt(kChecksumWordOffset + 2);
      PutWord(word);
      return word;
    }
    case kChecksumDevelopment:
      PutWord(kDevelopmentChecksum);
      return kDevelopmentChecksum;
    case kChecksumFromFile: {
      const auto& bytes = state.fileWord14;
      const uint32_t word =
          bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
      PutWord(word);
      return word;
    }
    default:
      return kNoChecksumWord;
  }
}

}  // namespace tolvik
