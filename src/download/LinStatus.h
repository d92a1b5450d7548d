#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvik {

// The target's status frame as ReadLinStatus delivers it: bytes 0 to 7 data, byte
// 8 the enhanced checksum over the status-read PID and the data.
inline constexpr size_t kStatusReplyBytes = 9;
inline constexpr size_t kStatusCommandByte = 2;  // status of the last command
inline constexpr size_t kStatusPageSumByte = 4;  // bytes 4..7: sum of the last page verified
inline constexpr size_t kStatusChecksumByte = 8;
using StatusReply = std::array<uint8_t, kStatusReplyBytes>;

// Masks that say which command's status is judged.
inline constexpr uint8_t kStatusMaskErase = 8;
inline constexpr uint8_t kStatusMaskWrite = 2;

// S: the status-read PID plus bytes 0 to 7, each added with end-around carry. The
// reply is sound when byte 8 is the complement of S.
uint8_t StatusReplySum(const uint8_t* reply);
bool StatusReplyValid(const uint8_t* reply);

// True when the command failed: any status other than 0, or 1 with a non-zero
// mask. A failure shows the box "Command not sucessful" first.
bool CheckCommandStatus(uint8_t status, uint8_t mask);

// Fetches the status frame after a verify command and yields the target's sum over
// the page that command named (reply bytes 4 to 7, least significant first).
// Returns 0 when the frame could not be read: the sum then is no answer and the
// page must count as differing.
int ReadPageChecksum(uint32_t& sum);

}  // namespace tolvik
