/*
 * Builds the one log line that sums up a file the download check accepted, from the record table,
 * byte count and page count held in projectState, naming the file's form and, for the LIN variant
 * only, the checksum word.
 */
#include "app/FileFacts.h"

#include <algorithm>

#include "image/FirmwareFormat.h"
#include "image/ImageChecksum.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {

std::string FileFactsLine(uint8_t variant) {
  ProjectState& s = projectState;
  uint32_t first = UINT32_MAX;
  uint32_t last = 0;
  for (uint32_t slot = 0; slot < s.hexRecordCount; ++slot) {
    const HexRecord& record = s.HexRecordTable[slot];
    if (record.valid != 1 || record.length == 0) continue;
    first = std::min(first, record.Address());
    last = std::max(last, record.Address() + record.length - 1);
  }
  // With no valid non-empty slot, first stays at UINT32_MAX above last at 0, so the range prints
  // as 0x00000 to 0x00000.
  if (first > last) first = last = 0;
  const FirmwareFormat format = DetectFirmwareFormat(s.hexFilePath, s.binaryBase.has_value());
  std::string line =
      Format("   %s: %u bytes in %u page%s, 0x%05X to 0x%05X", FirmwareFormatName(format),
             s.hexByteCount, s.usedPageCount, s.usedPageCount == 1 ? "" : "s", first, last);
  // The word the download will write, by the configured source, as the CRC box says.
  if (variant == kLinVariant) line += Format(", checksum word 0x%08X", ApplyImageChecksum());
  return line;
}

}  // namespace tolvik
