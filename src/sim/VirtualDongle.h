#pragma once
#include <cstdint>
#include <optional>

#include "sim/BoardSupply.h"
#include "sim/Exchange.h"
#include "sim/I2cTarget.h"
#include "sim/LinTarget.h"
#include "sim/NorFlash.h"
#include "sim/Simulator.h"

namespace tolvik::sim {

// The dongle's firmware: it tells the requests apart by their first bytes, answers
// its own (initialisation, revision texts) and hands the bus requests to the target.
class VirtualDongle {
 public:
  explicit VirtualDongle(const SimConfig& config);

  // The simulator's time before each request: an operator bringing boards may have
  // put a new one in.
  void At(uint64_t nowMs);

  Exchange Handle(const uint8_t* request, uint32_t length);
  // The answer to a request the target refuses (0x07) or never answers (0x08), as the
  // fault plan orders: the request still costs its bus time.
  Exchange Refuse(const uint8_t* request, uint32_t length, uint8_t code) const;

  const NorFlash& Flash() const { return flash_; }
  uint32_t RunCount() const;
  const BoardSupply& Boards() const { return boards_; }

 private:
  enum class Kind { kInit, kRevision, kI2cIdentify, kI2cPacket, kLinFrames, kLinHeader, kUnknown };
  Kind Classify(const uint8_t* request, uint32_t length) const;
  void PlaceTarget(uint8_t cpuLetter, const std::string& identity);
  // A request for the target while no board is in place: no I2C target acknowledges
  // its address; LIN frames go out unheard and a header gets no response.
  Exchange NoBoard(Kind kind) const;

  SimVariant variant_;
  uint8_t initAnswer_;
  std::string firmwareText_;
  std::string hardwareText_;
  NorFlash flash_;
  std::optional<I2cTarget> i2c_;
  std::optional<LinTarget> lin_;
  uint8_t cpuLetter_;
  std::string identity_;
  BoardSupply boards_;
  uint64_t nowMs_ = 0;
  // Boards whose targets have been retired; their run counts still count.
  uint32_t earlierRuns_ = 0;
};

}  // namespace tolvik::sim
