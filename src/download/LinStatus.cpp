/*
 * Judges the target's status frames. It recomputes their checksum, interprets a command's status
 * byte against a mask, and takes the page sum out of a fresh status read.
 */
#include "download/LinStatus.h"

#include "link/LinFrames.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {
constexpr uint8_t kStatusAccepted = 0;
constexpr uint8_t kStatusAcceptedWithMask = 1;
constexpr uint32_t kByteCarry = 0xFF;
}  // namespace

uint8_t StatusReplySum(const uint8_t* reply) {
  uint32_t sum = projectState.statusReadPid;
  for (size_t i = 0; i < kStatusChecksumByte; ++i) {
    sum += reply[i];
    // End-around carry: 0xF0 + 0x20 = 0x110 exceeds 0xFF, and subtracting 0xFF leaves 0x11.
    if (sum > kByteCarry) sum -= kByteCarry;
  }
  return static_cast<uint8_t>(sum);
}

bool StatusReplyValid(const uint8_t* reply) {
  return reply[kStatusChecksumByte] == static_cast<uint8_t>(~StatusReplySum(reply));
}

bool CheckCommandStatus(uint8_t status, uint8_t mask) {
  if (status == kStatusAccepted) return false;
  // Status 1 counts as accepted only when a mask is given; with mask 0 it fails.
  if (status == kStatusAcceptedWithMask && mask != 0) return false;
  ShowMessageBox("Command not sucessful");
  return true;
}

int ReadPageChecksum(uint32_t& sum) {
  StatusReply reply{};
  const int read = ReadLinStatus(reply.data());
  sum = 0;
  // The sum is assembled even when the read failed, so callers must check the return value first;
  // bytes 78 56 34 12 give 0x12345678.
  for (size_t i = 0; i < 4; ++i) sum |= uint32_t{reply[kStatusPageSumByte + i]} << (8 * i);
  return read ? 1 : 0;
}

}  // namespace tolvik
