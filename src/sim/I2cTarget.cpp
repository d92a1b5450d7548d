/*
 * Plays the I2C download kernel. Packet checks the framing, length byte and checksum, decodes the
 * command and address, and dispatches to erase, write, verify or run against the shared NorFlash.
 * Every path ends with the same bus timing. The answer is a single byte, read after the modelled
 * target work.
 */
#include "sim/I2cTarget.h"

#include "sim/SimChecksums.h"
#include "sim/SimTiming.h"

namespace tolvik::sim {

namespace {

constexpr uint8_t kStartByte1 = 0x07;
constexpr uint8_t kStartByte2 = 0x0E;
constexpr uint32_t kHeaderBytes = 8;   // start bytes, N, command, address
constexpr uint32_t kFramingBytes = 4;  // start bytes, N and checksum around N bytes
constexpr uint32_t kMinCountN = 5;     // command and address, no data
constexpr uint8_t kEraseCommand = 'E';
constexpr uint8_t kWriteCommand = 'W';
constexpr uint8_t kVerifyCommand = 'V';
constexpr uint8_t kRunCommand = 'R';
constexpr uint32_t kRunAddress = 0x00080000;

Exchange Refused() { return Answer(kNoAck); }

}  // namespace

Exchange I2cTarget::Identify() const {
  Exchange e;
  e.answer.assign(identity_.begin(), identity_.end());
  e.answerBusNs = I2cBytesNs(kI2cAddressBytes + e.answer.size());
  return e;
}

Exchange I2cTarget::Packet(const uint8_t* packet, uint32_t length) {
  Exchange e = Refused();
  // The length byte must agree with the bytes received: an erase with N = 6 arrives as 10 bytes.
  // The minimum of 9 bytes guarantees that the command and address bytes exist.
  if (length >= kFramingBytes + kMinCountN && packet[0] == kStartByte1 &&
      packet[1] == kStartByte2 && packet[2] + kFramingBytes == length &&
      I2cPacketSumIsZero(packet, length)) {
    uint32_t address = (uint32_t{packet[4]} << 24) | (uint32_t{packet[5]} << 16) |
                       (uint32_t{packet[6]} << 8) | packet[7];
    const uint8_t* data = packet + kHeaderBytes;
    // The count leaves out the eight header bytes and the trailing checksum, so N = 5 gives 0 data
    // bytes and N = 6 gives 1.
    uint32_t count = length - kHeaderBytes - 1;
    switch (packet[3]) {
      case kEraseCommand:
        e = Erase(address, data, count);
        break;
      case kWriteCommand:
        e = WriteData(address, data, count);
        break;
      case kVerifyCommand:
        e = VerifyData(address, data, count);
        break;
      case kRunCommand:
        e = Run(address, count);
        break;
      default:
        break;
    }
  }
  // The packet went over the bus whatever the target made of it; the answer byte is
  // read back once the target has finished its work.
  e.requestBusNs = I2cBytesNs(kI2cAddressBytes + length);
  e.answerBusNs = I2cBytesNs(kI2cAddressBytes + 1);
  e.waitsForTarget = true;
  e.answerAfterWork = true;
  return e;
}

Exchange I2cTarget::Erase(uint32_t address, const uint8_t* data, uint32_t count) {
  if (count != 1) return Refused();
  uint32_t pages = data[0];
  Exchange e = Answer(kAck);
  if (pages == 0) {
    // Page count 0 at address 0 is the erase of the whole flash.
    if (address != flash_.Base()) return Refused();
    flash_.EraseAll();
    e.targetWorkNs = kMassEraseNs;
    return e;
  }
  // Page erases need a page-aligned start and every page inside the window. Three pages cost 60 ms
  // of target work.
  if (address % kFlashPageBytes != 0 ||
      !flash_.Contains(address, uint64_t{pages} * kFlashPageBytes))
    return Refused();
  flash_.ErasePages(address, pages);
  e.targetWorkNs = pages * kPageEraseNs;
  return e;
}

Exchange I2cTarget::WriteData(uint32_t address, const uint8_t* data, uint32_t count) {
  if (!flash_.Contains(address, count)) return Refused();
  flash_.Program(address, data, count);
  Exchange e = Answer(kAck);
  e.targetWorkNs = ProgramNs(address, count);
  return e;
}

Exchange I2cTarget::VerifyData(uint32_t address, const uint8_t* data, uint32_t count) const {
  if (!flash_.Contains(address, count)) return Refused();
  for (uint32_t i = 0; i < count; ++i) {
    // Stops at the first mismatch, so a verify packet is acknowledged only when every byte
    // matches.
    if (flash_.At(address + i) != RotateRight3(data[i])) return Refused();
  }
  return Answer(kAck);
}

Exchange I2cTarget::Run(uint32_t address, uint32_t count) {
  if (address != kRunAddress || count != 0) return Refused();
  ++runCount_;
  return Answer(kAck);
}

}  // namespace tolvik::sim
