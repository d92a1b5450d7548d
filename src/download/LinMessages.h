#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Targets.h"
#include "link/LinFrames.h"

namespace tolvik {

// What the LIN download sends through the dongle: command messages on the
// address-write identifier, data blocks on the data-write identifier.

inline constexpr uint8_t kLinCommandErase = 0x45;   // 'E'
inline constexpr uint8_t kLinCommandWrite = 0x57;   // 'W'
inline constexpr uint8_t kLinCommandVerify = 0x56;  // 'V'

// Page 0 of the LIN flash.
inline constexpr uint32_t kLinFirstPageAddress = kLinFlashBase;
// The target takes this address with a count of 0 as "erase the whole flash".
inline constexpr uint32_t kLinMassEraseAddress = 0x08000000;
// The bytes the write command of the image checksum word announces.
inline constexpr uint32_t kChecksumWriteBytes = 8;

inline constexpr size_t kDataBlockBytes = 10;  // PID, 8 data bytes, checksum
inline constexpr size_t kDataBytesPerBlock = 8;
inline constexpr uint8_t kLinFillByte = 0xFF;

using LinMessage = LinFrameMessage;

// 06, address-write PID, letter, address (4 bytes LSB first), count (2 bytes LSB
// first), FF, enhanced checksum of bytes 1 to 9.
LinMessage BuildCommandMessage(uint8_t letter, uint32_t address, uint32_t count);
LinMessage BuildMassEraseMessage();
LinMessage BuildPageEraseMessage(uint32_t firstPage, uint32_t pageCount);
LinMessage BuildWriteMessage(uint32_t address, uint32_t count);
LinMessage BuildPageVerifyMessage(uint32_t page);

// 06, then one data block per 8 bytes: data-write PID, 8 bytes (the last block
// filled up with FF), enhanced checksum of PID and data.
std::vector<uint8_t> BuildDataMessages(const std::vector<uint8_t>& data);
// The checksum word as one block: the word LSB first, then FF FF FF FF.
LinMessage BuildChecksumWordMessage(uint32_t word);

}  // namespace tolvik
