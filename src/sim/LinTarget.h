#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "sim/Exchange.h"
#include "sim/NorFlash.h"

namespace tolvik::sim {

// The download kernel of the LIN target: a slave with four assignable frame
// identifiers. Commands arrive on the address-write frame, their data on the
// data-write frame, mode commands on the secure-write frame; the status-read
// header is answered with the 9-byte status frame.
class LinTarget {
 public:
  LinTarget(NorFlash& flash, uint8_t cpuLetter) : flash_(flash), cpuLetter_(cpuLetter) {}

  // Frames the dongle puts on the bus, 10 bytes each (PID, D0..D7, checksum), in
  // order. A frame the target does not take ends the transfer with 0x07.
  Exchange Frames(const uint8_t* frames, uint32_t count);
  // A bare header: the status-read PID gets the status frame, any other PID no
  // response, so the dongle reports its time-out.
  Exchange Header(uint8_t pid) const;
  uint32_t RunCount() const { return runCount_; }
  // Download commands taken: each connect sends one.
  uint32_t DownloadCommands() const { return downloadCommands_; }

 private:
  // Message IDs of the assign-frame-identifier request, also our index of the PIDs.
  enum Slot { kSecureWrite = 0, kAddressWrite = 1, kDataWrite = 2, kStatusRead = 3, kSlots = 4 };

  bool TakeFrame(const uint8_t* frame, uint64_t& workNs);
  bool AssignFrameIdentifier(const uint8_t* data);
  bool ModeCommand(const uint8_t* data);
  bool Command(const uint8_t* data, uint64_t& workNs);
  bool EraseCommand(uint32_t address, uint32_t count, uint64_t& workNs);
  bool DataFrame(const uint8_t* data, uint64_t& workNs);

  NorFlash& flash_;
  uint8_t cpuLetter_;
  std::array<uint8_t, kSlots> pids_ = {0xF0, 0xB1, 0x32, 0x73};
  // Status of the last command (0 accepted, 2 failed) and the sum of the page last
  // verified, as the status frame reports them.
  uint8_t commandStatus_ = 0;
  uint32_t lastSum_ = 0;
  // A write command waiting for its data frames.
  bool writePending_ = false;
  uint32_t writeAddress_ = 0;
  uint32_t writeCount_ = 0;
  std::vector<uint8_t> writeData_;
  uint32_t runCount_ = 0;
  uint32_t downloadCommands_ = 0;
};

}  // namespace tolvik::sim
