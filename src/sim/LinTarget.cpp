/*
 * Plays the LIN download kernel. Frames takes the dongle's 10-byte frames in order, checks each
 * checksum, and routes each frame by PID to identifier assignment, mode commands, address commands
 * or write data. It adds up erase and program time as it goes. Header answers a status-read header
 * with the status frame built from commandStatus_ and lastSum_. A write spans calls: Command
 * records the target range and later data frames fill it.
 */
#include "sim/LinTarget.h"

#include <algorithm>

#include "sim/SimChecksums.h"
#include "sim/SimTiming.h"

namespace tolvik::sim {

namespace {

constexpr uint32_t kFrameBytes = 10;  // PID, 8 data bytes, checksum
constexpr uint32_t kDataBytes = 8;
constexpr uint8_t kMasterRequestPid = 0x3C;

// Node configuration: Assign Frame Identifier to all nodes, single frame of 6 bytes,
// for our supplier (or any supplier).
constexpr uint8_t kNadAllNodes = 0x7F;
constexpr uint8_t kPciSingleFrame6 = 0x06;
constexpr uint8_t kSidAssignFrameId = 0xB1;
constexpr uint16_t kSupplierId = 0x003A;
constexpr uint16_t kAnySupplierId = 0x7FFF;

// Mode commands on the secure-write frame.
constexpr uint8_t kDownloadD0 = 'L';
constexpr uint8_t kDownloadD2 = 'B';
constexpr uint8_t kRestartD0 = 'R';
constexpr uint8_t kRestartD2 = 0xBD;

constexpr uint8_t kEraseLetter = 'E';
constexpr uint8_t kWriteLetter = 'W';
constexpr uint8_t kVerifyLetter = 'V';
// The erase of the whole flash names this address with a count of 0.
constexpr uint32_t kMassEraseAddress = 0x08000000;
constexpr uint32_t kPagesPerEraseBlock = 64;

constexpr uint8_t kStatusAccepted = 0;
constexpr uint8_t kStatusFailed = 2;
constexpr uint8_t kUnusedStatusByte = 0xFF;

// Pages 0-63 are block 0 and 64-127 are block 1. Every page from 128 on falls in block 2.
uint32_t EraseBlockOf(uint32_t page) {
  constexpr uint32_t kLastBlock = 2;
  return std::min(page / kPagesPerEraseBlock, kLastBlock);
}

// Addresses in commands are little-endian.
uint32_t Le32(const uint8_t* b) {
  return b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

}  // namespace

// Work time from every frame taken adds into one exchange. The first refused frame marks the
// status failed, drops any half-received write and replaces the acknowledge with kNoAck, so later
// frames are not taken. The bus time still counts every frame, at 124 bit times, about 6.46 ms
// each.
Exchange LinTarget::Frames(const uint8_t* frames, uint32_t count) {
  Exchange e = Answer(kAck);
  for (uint32_t i = 0; i < count; ++i) {
    if (!TakeFrame(frames + i * kFrameBytes, e.targetWorkNs)) {
      commandStatus_ = kStatusFailed;
      writePending_ = false;
      e.answer = {kNoAck};
      break;
    }
  }
  // The dongle puts every frame on the bus and acknowledges then; the target erases
  // or programs afterwards, and the next frame waits for it.
  e.requestBusNs = count * LinBitsNs(LinFrameBits(kDataBytes));
  e.waitsForTarget = true;
  return e;
}

Exchange LinTarget::Header(uint8_t pid) const {
  Exchange e;
  e.requestBusNs = LinBitsNs(kLinHeaderBits);
  e.waitsForTarget = true;
  if (pid != pids_[kStatusRead]) {
    e.answer = {kDongleTimeout};
    e.dongleWaitNs = kDongleGiveUpNs;
    return e;
  }
  // The status frame is: an unused byte, the CPU letter, the command status, an unused byte, then
  // the last verify sum, least significant byte first.
  e.answer = {kUnusedStatusByte,
              cpuLetter_,
              commandStatus_,
              kUnusedStatusByte,
              static_cast<uint8_t>(lastSum_),
              static_cast<uint8_t>(lastSum_ >> 8),
              static_cast<uint8_t>(lastSum_ >> 16),
              static_cast<uint8_t>(lastSum_ >> 24)};
  // Enhanced checksum: the PID goes in as the first addend, as TakeFrame does by summing the PID
  // byte with the data.
  e.answer.push_back(LinChecksumOf(e.answer.data(), kDataBytes, pid));
  e.answerBusNs = LinBitsNs(uint64_t{kDataBytes + 1} * kLinBitsPerByte);
  e.statusFrame = true;
  return e;
}

bool LinTarget::TakeFrame(const uint8_t* frame, uint64_t& workNs) {
  uint8_t pid = frame[0];
  const uint8_t* data = frame + 1;
  uint8_t checksum = frame[kFrameBytes - 1];
  // Node configuration uses the classic checksum (data only), every other frame the
  // enhanced one (PID and data).
  if (pid == kMasterRequestPid) {
    // Only a request whose classic checksum is right and whose assignment is valid is taken.
    return checksum == LinChecksumOf(data, kDataBytes) && AssignFrameIdentifier(data);
  }
  if (checksum != LinChecksumOf(frame, kDataBytes + 1)) return false;
  if (pid == pids_[kSecureWrite]) return ModeCommand(data);
  if (pid == pids_[kAddressWrite]) return Command(data, workNs);
  if (pid == pids_[kDataWrite]) return DataFrame(data, workNs);
  return false;  // no node publishes on this identifier
}

// The supplier and message ID are little-endian in D3-D6, and D7 is the new PID for the slot that
// the message ID names. Message ID 3 moves the status read to the PID in D7, and Header then
// ignores the old PID.
bool LinTarget::AssignFrameIdentifier(const uint8_t* data) {
  uint16_t supplier = static_cast<uint16_t>(data[3] | (data[4] << 8));
  uint16_t messageId = static_cast<uint16_t>(data[5] | (data[6] << 8));
  if (data[0] != kNadAllNodes || data[1] != kPciSingleFrame6 || data[2] != kSidAssignFrameId ||
      (supplier != kSupplierId && supplier != kAnySupplierId) || messageId >= kSlots)
    return false;
  pids_[messageId] = data[7];
  return true;
}

// D1 is not checked. Either command sets the status to accepted, and a download command also drops
// any unfinished write.
bool LinTarget::ModeCommand(const uint8_t* data) {
  if (data[0] == kDownloadD0 && data[2] == kDownloadD2) {
    writePending_ = false;
    ++downloadCommands_;
  } else if (data[0] == kRestartD0 && data[2] == kRestartD2) {
    ++runCount_;
  } else {
    return false;
  }
  commandStatus_ = kStatusAccepted;
  return true;
}

bool LinTarget::Command(const uint8_t* data, uint64_t& workNs) {
  uint32_t address = Le32(data + 1);
  uint32_t count = data[5] | (uint32_t{data[6]} << 8);
  // Any new command abandons a write still waiting for data frames.
  writePending_ = false;
  switch (data[0]) {
    case kEraseLetter:
      if (!EraseCommand(address, count, workNs)) return false;
      break;
    case kWriteLetter:
      // A write is only checked and recorded here. The flash changes once DataFrame has the full
      // count, and a count of 0 is refused because Contains needs count > 0.
      if (!flash_.Contains(address, count)) return false;
      writePending_ = true;
      writeAddress_ = address;
      writeCount_ = count;
      writeData_.clear();
      break;
    case kVerifyLetter:
      if (count % 2 != 0 || !flash_.Contains(address, count)) return false;
      lastSum_ = flash_.HalfwordSum(address, count);
      break;
    default:
      return false;
  }
  commandStatus_ = kStatusAccepted;
  return true;
}

// A count of 0 means mass erase and is allowed only at kMassEraseAddress. Otherwise, 4 pages from
// page 62 span blocks 0 and 1 and are refused, while 4 pages from page 64 cost 80 ms.
bool LinTarget::EraseCommand(uint32_t address, uint32_t count, uint64_t& workNs) {
  if (count == 0) {
    if (address != kMassEraseAddress) return false;
    flash_.EraseAll();
    workNs += kMassEraseNs;
    return true;
  }
  // Whole pages inside one erase block (pages 0-63, 64-127, 128 on).
  if (address % kFlashPageBytes != 0 || count % kFlashPageBytes != 0 ||
      !flash_.Contains(address, count))
    return false;
  uint32_t firstPage = (address - flash_.Base()) / kFlashPageBytes;
  uint32_t pages = count / kFlashPageBytes;
  uint32_t lastPage = firstPage + pages - 1;
  if (EraseBlockOf(firstPage) != EraseBlockOf(lastPage)) return false;
  flash_.ErasePages(address, pages);
  workNs += pages * kPageEraseNs;
  return true;
}

bool LinTarget::DataFrame(const uint8_t* data, uint64_t& workNs) {
  if (!writePending_) return false;
  // The last frame of a write is padded; only the announced count is programmed.
  for (uint32_t i = 0; i < kDataBytes && writeData_.size() < writeCount_; ++i) {
    writeData_.push_back(data[i]);
  }
  if (writeData_.size() == writeCount_) {
    flash_.Program(writeAddress_, writeData_.data(), writeCount_);
    workNs += ProgramNs(writeAddress_, writeCount_);
    writePending_ = false;
    commandStatus_ = kStatusAccepted;
  }
  return true;
}

}  // namespace tolvik::sim
