#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/FtDevice.h"
#include "platform/Clock.h"

namespace tolvik {

// The built-in stand-in for a dongle and its target: it answers the same bytes the
// real ones answer, keeps a NOR flash model and a time model, and can be told to
// fail at a chosen request. Everything a download can meet without hardware.

// Which bus the dongle serves and which kind of target sits behind it.
enum class SimVariant { kI2c, kLin };

// The target's CPU: its LIN status letter ('0' or '2') and its LIN flash size.
enum class SimCpu { k5510, k5512 };

// What the dongle answers to the initialisation byte 0x02.
enum class SimDongleKind {
  kOwnVariant,  // 0x06 for an I2C dongle, 0x04 for a LIN dongle
  kI2c,         // 0x06
  kLin,         // 0x04
  kFaulty,      // 0x07, a dongle that reports its own fault
  kGarbage,     // a byte that names no dongle kind
};

// One fault of the plan; `request` counts the Write calls to the device from 1.
enum class SimFaultKind {
  kNak,            // the request is answered 0x07 and not carried out
  kDongleTimeout,  // the request is answered 0x08 and not carried out
  kSilence,        // the request is swallowed: no answer at all
  kPurgeError,     // the purge before that request returns kFtIoError
  kWriteError,     // the Write of that request returns kFtIoError; nothing is sent
  kQueueError,     // the first queue query after that request returns kFtIoError
  kReadError,      // the first Read after that request returns kFtIoError
  kShortRead,      // the first Read after that request returns fewer bytes than queued
  kBadChecksum,    // the LIN status frame answering that request has a wrong checksum
  kUnplug,         // from that request on every call but OpenBySerial returns
                   // kFtDeviceNotFound, until the device is opened again
};
struct SimFault {
  SimFaultKind kind;
  uint32_t request;
};
using SimFaultPlan = std::vector<SimFault>;

struct SimConfig {
  SimVariant variant = SimVariant::kI2c;
  SimCpu cpu = SimCpu::k5510;
  SimDongleKind dongleKind = SimDongleKind::kOwnVariant;
  // The I2C target's answer to 0x08; empty: a text naming the CPU. Cut or padded with
  // blanks to 24 bytes.
  std::string identityText;
  // The dongle's revision texts (0x03 with selector 1 and 2); empty: the simulator's
  // own. Cut or padded with blanks to 30 bytes.
  std::string firmwareText;
  std::string hardwareText;
  // The flash window's contents at power-up (see SimFlashSize); empty: erased. A
  // vector of another size is cut or filled up with 0xFF.
  std::vector<uint8_t> initialFlash;
  SimFaultPlan faults;
  // The USB serial number the dongle answers to; empty: "90477967".
  std::string serial;
  // The boards an operator brings to the dongle one after another, for a station
  // that flashes board after board: 0 means one board that never leaves. See
  // BoardSupply for when a board is lifted off and the next one put in.
  uint32_t boards = 0;
  // Replies longer than one byte arrive in two USB transfers, as from a real dongle.
  bool chunkedReplies = true;
  // false: runs on a virtual clock, a whole download in no real time.
  // true: runs on the real clock, answers arrive when a real dongle's would.
  bool realtime = false;
  // The clock the simulator and the download share. nullptr: with realtime false the
  // simulator brings its own VirtualClock and makes it the active clock while it
  // lives; with realtime true it uses the active clock as it finds it.
  Clock* clock = nullptr;
};

// The target's flash window: I2C 63,488 bytes from 0; LIN from 0x80000, 63,488 bytes
// for the 5510 and 96,256 for the 5512.
uint32_t SimFlashBase(SimVariant variant);
uint32_t SimFlashSize(SimVariant variant, SimCpu cpu);

// Reads the command-line fault plan "KIND@N[,KIND@N...]" (kinds: nak, dongle-timeout,
// silence, purge-error, write-error, queue-error, read-error, short-read,
// bad-checksum, unplug; N from 1). Returns 1, or 0 with `error` saying what is wrong.
int ParseFaultPlan(const std::string& text, SimFaultPlan& plan, std::string& error);
// "KIND@N" of one fault, as the plan names it.
std::string FaultText(const SimFault& fault);
// The fault kinds, as a list for people: "nak, dongle-timeout, ...".
const char* FaultKindNames();
// The same for one dongle of several on a bus: an item may begin "SERIAL:" and then
// strikes only the dongle of that serial number, which must be one of `bus`. `plan`
// gets the items for `serial`: those without a serial number and those naming it.
int ParseFaultPlan(const std::string& text, const std::string& serial,
                   const std::vector<std::string>& bus, SimFaultPlan& plan, std::string& error);

// The serial numbers of `count` simulated dongles on one bus: "90477967", "90477968",
// and so on.
std::vector<std::string> SimulatedSerials(uint32_t count);

// Flash files hold the whole window as raw bytes. Load rejects a file of another size.
// Both return 1, or 0 with `error` saying what went wrong.
int LoadFlashFile(const std::string& path, SimVariant variant, SimCpu cpu,
                  std::vector<uint8_t>& flash, std::string& error);
int SaveFlashFile(const std::string& path, const std::vector<uint8_t>& flash, std::string& error);

// The virtual dongle with its target, reached through the driver calls. It answers
// to its configured serial number only.
class SimulatedDongle final : public FtDevice {
 public:
  explicit SimulatedDongle(SimConfig config = {});
  ~SimulatedDongle() override;
  SimulatedDongle(const SimulatedDongle&) = delete;
  SimulatedDongle& operator=(const SimulatedDongle&) = delete;

  FtStatus OpenBySerial(const std::string& serial) override;
  FtStatus SetLatencyTimer(uint8_t milliseconds) override;
  FtStatus Purge(uint32_t mask) override;
  FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) override;
  FtStatus GetQueueStatus(uint32_t* queued) override;
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override;
  FtStatus Close() override;
  void WaitForData(uint32_t maxWaitMs) override;

  // The target's flash window, byte i at address FlashBase() + i.
  const std::vector<uint8_t>& Flash() const;
  uint32_t FlashBase() const;
  // Write calls so far (the numbering of the fault plan).
  uint32_t RequestCount() const;
  // The faults of the plan that have not struck so far.
  SimFaultPlan FaultsNotStruck() const;
  // How often the target was told to start its program (run or restart).
  uint32_t RunCount() const;
  // With an operator bringing boards (SimConfig::boards): the number of the board
  // in place or last lifted off, from 1, and whether the last one has been lifted
  // off, so that no board will come any more.
  uint32_t BoardNumber() const;
  bool BoardsExhausted() const;
  // Time a real download would have taken so far: the clock time since the
  // simulator was created, the PC's own waits included.
  double ModeledSeconds() const;
  // The time the exchanged bytes spent on the I2C or LIN bus alone.
  double BusOnlySeconds() const;
  // The clock the simulator runs on.
  Clock& SimClock();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolvik
