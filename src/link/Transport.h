#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "link/FtDevice.h"

namespace tolvik {

// Answer bytes of the dongle.
inline constexpr uint8_t kAnswerAck = 0x06;
inline constexpr uint8_t kAnswerNoAck = 0x07;
inline constexpr uint8_t kAnswerDongleTimeout = 0x08;

// The serial number the dongle is opened by. The front end may name another one
// (a second dongle on the same PC, a production line with its own adapters).
inline constexpr const char* kDongleSerial = "90477967";
void SetDongleSerial(const std::string& serial);
const std::string& DongleSerial();

// Upper bound of every wait for the dongle, so a silent dongle never hangs the
// program. The command line can change it.
inline constexpr uint32_t kDefaultAnswerTimeoutMs = 10000;
void SetAnswerTimeoutMs(uint32_t ms);
uint32_t AnswerTimeoutMs();

// `dongleHandle`: the one device the link talks to. The front end installs the
// backend's device (and keeps ownership); nullptr means no driver is available,
// and every call then fails as a driver that finds no device.
void SetDongleDevice(FtDevice* device);
FtDevice* DongleDevice();

// Message text of a driver status: "Command successful", ..., "Error Number %d".
void FtStatusText(std::string& out, uint32_t status);

// Exchange operations: 1 for success, 0 for failure with `linkStatusText` and
// `linkDetailText` describing it (a non-acknowledge leaves both empty and the
// answer in `lastDongleReply`).
int SendAndAwaitAck(uint32_t length, const uint8_t* data);
int SendLinAndAwaitAck(uint32_t length, const uint8_t* data);
int SendNoWait(uint32_t length, const uint8_t* data);
int AwaitAck();
int CloseDongle();

// Shared steps of the exchanges, used by the detection, frame and run layers.
// Purge of the receive side; on failure sets `headline` and the status text.
int PurgeReceive(const char* headline);
// Write of the whole request; on failure sets `headline` and the status text.
int WriteRequest(uint32_t length, const uint8_t* data, const char* headline);
// Longest stretch between two turns of the window's message pump while a wait for
// the dongle goes on, so the window repaints and sees an Escape.
inline constexpr uint32_t kWaitPumpIntervalMs = 10;
// While the dongle and target are only asked who they are, nothing on the board
// changes, so a wait for their answer is a safe point: a stop ends it. Elsewhere
// the target may be erasing or writing while it is awaited, and a stop waits for
// the answer and ends before the next request.
class WaitsEndOnStop {
 public:
  WaitsEndOnStop();
  ~WaitsEndOnStop();
  WaitsEndOnStop(const WaitsEndOnStop&) = delete;
  WaitsEndOnStop& operator=(const WaitsEndOnStop&) = delete;

 private:
  bool before_;
};
// True when a stop ends the wait at this safe point: nothing more is sent, and the
// wait ends as a request the stop refused (`headline` with "Interrupted"); what
// the dongle still sends is read as a late answer.
bool StopEndsWait(const char* headline);
// Awaits one answer byte, pumping window messages, bounded by AnswerTimeoutMs().
int AwaitAnswerByte(uint8_t& answer);
// Collects exactly `length` bytes as the collecting readers do, pumping window
// messages while nothing is queued, bounded by AnswerTimeoutMs(). Bytes land in `reply` in arrival
// order; positions that received nothing keep their previous value. A reader that
// must judge the first chunk before more is awaited (the dongle's own status byte
// in place of the identity text) passes `firstChunkCheck`, which sets the texts and
// returns 0 to end the collection.
enum class ShortRead { kFail, kDropChunk };
using FirstChunkCheck = std::function<int(const uint8_t* chunk, uint32_t count)>;
int CollectReply(uint8_t* reply, uint32_t length, ShortRead onShortRead,
                 uint32_t pauseBeforePollMs = 0, const FirstChunkCheck& firstChunkCheck = {});

}  // namespace tolvik
