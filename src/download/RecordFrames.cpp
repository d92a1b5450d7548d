#include "download/RecordFrames.h"

#include <algorithm>

#include "state/ProjectState.h"

namespace tolvik {

RecordFrame NextRecordFrame(uint32_t firstRecord) {
  const ProjectState& s = projectState;
  const uint32_t frameLimit = std::min(s.recordsPerFrame, kMaxRecordsPerFrame);

  RecordFrame frame;
  frame.firstRecord = firstRecord;
  const HexRecord& first = s.HexRecordTable[firstRecord];
  frame.address = first.Address();
  uint32_t end = frame.address;
  for (uint32_t r = firstRecord; r < s.hexRecordCount; ++r) {
    const HexRecord& record = s.HexRecordTable[r];
    // The first record always starts the frame; later ones join only where the one
    // before ends, so the target can take the whole frame as one run of bytes.
    if (r != firstRecord && (frame.recordCount >= frameLimit || record.Address() != end)) break;
    frame.lastRecordAddress = record.Address();
    const uint32_t length = std::min<uint32_t>(record.length, kHexRecordDataBytes);
    frame.data.insert(frame.data.end(), record.data, record.data + length);
    end = record.Address() + length;
    ++frame.recordCount;
  }
  return frame;
}

}  // namespace tolvik
