/*
 * Lays out the LIN download frames as byte arrays. Every command goes through BuildCommandMessage
 * with a letter, an address and a count. Data goes as 10-byte blocks behind one leading transfer
 * byte, each block ending in its checksum. The PIDs are read from projectState at build time, so
 * they must be set before any message is built.
 */
#include "download/LinMessages.h"

#include "link/LinFrames.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Writes the low `bytes` bytes of value, least significant first; with 2 bytes a count of 0x12345
// goes out as 45 23, so its top bits are lost.
void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

LinMessage BuildCommandMessage(uint8_t letter, uint32_t address, uint32_t count) {
  LinMessage m{};
  m[0] = kLinTransferCommand;
  m[1] = projectState.addressWritePid;
  m[2] = letter;
  PutLittleEndian(&m[3], address, 4);
  PutLittleEndian(&m[7], count, 2);
  m[9] = kLinFillByte;
  // The checksum is computed last, after every other byte of the message is in place.
  m[10] = LinEnhancedChecksum(m.data());
  return m;
}

LinMessage BuildMassEraseMessage() {
  return BuildCommandMessage(kLinCommandErase, kLinMassEraseAddress, 0);
}

LinMessage BuildPageEraseMessage(uint32_t firstPage, uint32_t pageCount) {
  // Pages 2 to 4 give firstPage 2 and pageCount 3, so address base + 2*kPageBytes and count
  // 3*kPageBytes.
  return BuildCommandMessage(kLinCommandErase, kLinFirstPageAddress + kPageBytes * firstPage,
                             kPageBytes * pageCount);
}

LinMessage BuildWriteMessage(uint32_t address, uint32_t count) {
  return BuildCommandMessage(kLinCommandWrite, address, count);
}

LinMessage BuildPageVerifyMessage(uint32_t page) {
  return BuildCommandMessage(kLinCommandVerify, kLinFirstPageAddress + kPageBytes * page,
                             kPageBytes);
}

std::vector<uint8_t> BuildDataMessages(const std::vector<uint8_t>& data) {
  // Rounds up: 17 bytes need 3 blocks and a 31-byte request, while empty data gives only the
  // transfer byte.
  const size_t blocks = (data.size() + kDataBytesPerBlock - 1) / kDataBytesPerBlock;
  std::vector<uint8_t> request(1 + kDataBlockBytes * blocks, kLinFillByte);
  request[0] = kLinTransferCommand;
  for (size_t b = 0; b < blocks; ++b) {
    const size_t at = 1 + kDataBlockBytes * b;
    request[at] = projectState.dataWritePid;
    for (size_t k = 0; k < kDataBytesPerBlock; ++k) {
      const size_t i = kDataBytesPerBlock * b + k;
      // Positions past the end of the data keep the FF the vector was filled with.
      if (i < data.size()) request[at + 1 + k] = data[i];
    }
    const size_t checksumAt = at + kDataBlockBytes - 1;
    // Each block's checksum lands in its last byte, at + 9.
    request[checksumAt] =
        LinEnhancedChecksumTail(request.data(), static_cast<uint32_t>(checksumAt));
  }
  return request;
}

LinMessage BuildChecksumWordMessage(uint32_t word) {
  LinMessage m{};
  // Filling with FF leaves bytes 6 to 9 as FF behind the four word bytes.
  m.fill(kLinFillByte);
  m[0] = kLinTransferCommand;
  m[1] = projectState.dataWritePid;
  PutLittleEndian(&m[2], word, 4);
  m[10] = LinEnhancedChecksum(m.data());
  return m;
}

}  // namespace tolvik
