#pragma once
#include <cstdint>
#include <vector>

namespace tolvik {

// Most records one write or verify transfer carries, whatever `recordsPerFrame`
// says: 15 records of at most 16 bytes fill the 240 data bytes of a transfer.
inline constexpr uint32_t kMaxRecordsPerFrame = 15;

// Records of the table that travel together: contiguous in address and adjacent in
// the table, at most `recordsPerFrame` of them. Records stay whole.
struct RecordFrame {
  uint32_t firstRecord = 0;        // index of its first record in HexRecordTable
  uint32_t recordCount = 0;        // records it carries, at least 1
  uint32_t address = 0;            // address of its first byte
  uint32_t lastRecordAddress = 0;  // address of its last record
  std::vector<uint8_t> data;       // the records' data bytes in table order

  uint32_t EndAddress() const { return address + static_cast<uint32_t>(data.size()); }
  uint32_t NextRecord() const { return firstRecord + recordCount; }
};

// The frame that begins with record `firstRecord` (below `hexRecordCount`).
RecordFrame NextRecordFrame(uint32_t firstRecord);

}  // namespace tolvik
