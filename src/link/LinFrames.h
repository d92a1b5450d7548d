#pragma once
#include <array>
#include <cstdint>

namespace tolvik {

// A frame transfer as the dongle takes it: its LIN transfer command 0x06, then
// one frame of protected identifier, eight data bytes and checksum.
inline constexpr uint8_t kLinTransferCommand = 0x06;
inline constexpr uint32_t kLinFrameMessageBytes = 11;
using LinFrameMessage = std::array<uint8_t, kLinFrameMessageBytes>;

// Identifier of the master request frame that carries node configuration.
inline constexpr uint8_t kLinMasterRequestPid = 0x3C;

// Message IDs of the assign request: which of the four download frames it sets.
inline constexpr uint8_t kAssignSecureWrite = 0;
inline constexpr uint8_t kAssignAddressWrite = 1;
inline constexpr uint8_t kAssignDataWrite = 2;
inline constexpr uint8_t kAssignStatusRead = 3;

// Sum with end-around carry: whenever it passes 255, 255 is taken off. The LIN
// checksums are its bitwise complement.
uint8_t LinCarrySum(const uint8_t* bytes, uint32_t count);

// Classic checksum over message bytes 2..9 (the data bytes, without the PID).
uint8_t LinClassicChecksum(const uint8_t* message);
// Enhanced checksum over message bytes 1..9 (PID and data bytes).
uint8_t LinEnhancedChecksum(const uint8_t* message);
// Enhanced checksum over the 9 bytes that end just before position `length`.
uint8_t LinEnhancedChecksumTail(const uint8_t* buffer, uint32_t length);

// Complete frame transfers the link sends.
LinFrameMessage LinAssignRequest(uint8_t messageId, uint8_t newPid);
LinFrameMessage LinDownloadCommand(uint8_t secureWritePid);
LinFrameMessage LinRestartFrame(uint8_t secureWritePid);

int ReadLinStatus(uint8_t* status9);
int IdentifyLinTarget();

}  // namespace tolvik
