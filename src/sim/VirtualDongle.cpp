/*
 * Implements the dongle's firmware for the simulator: the first byte and length of each request
 * pick its kind, the dongle answers initialisation and revision requests itself, and bus requests
 * go to the one target, I2C or LIN, that the variant places on the flash model. At must be called
 * with the current time before each request, because the board supply may swap in a new board
 * then, which rebuilds the flash and the target while keeping the run count of the retired one.
 * Handle reports identity requests to the board supply so it can time a board's departure, and
 * Refuse builds the fault plan's answers, which still cost the bus time the request would have
 * used.
 */
#include "sim/VirtualDongle.h"

#include "sim/SimTiming.h"

namespace tolvik::sim {

namespace {

constexpr uint8_t kInitRequest = 0x02;
constexpr uint8_t kRevisionRequest = 0x03;
constexpr uint8_t kLinTransfer = 0x06;
constexpr uint8_t kI2cPacketStart = 0x07;
constexpr uint8_t kI2cIdentifyRequest = 0x08;
constexpr uint8_t kFirmwareSelector = 1;
constexpr uint8_t kHardwareSelector = 2;
constexpr uint32_t kLinFrameBytes = 10;

constexpr uint8_t kI2cDongleAnswer = 0x06;
constexpr uint8_t kLinDongleAnswer = 0x04;
constexpr uint8_t kFaultyDongleAnswer = 0x07;
constexpr uint8_t kGarbageDongleAnswer = 0x5A;

constexpr size_t kIdentityBytes = 24;
constexpr size_t kRevisionBytes = 30;

// An empty text takes the fallback, and the result is cut or padded with blanks to `width`: a
// 10-character text at width 30 gets 20 blanks appended.
std::string FixedWidth(std::string text, const std::string& fallback, size_t width) {
  if (text.empty()) text = fallback;
  text.resize(width, ' ');
  return text;
}

// kOwnVariant breaks out of the switch so that the bus variant decides between the I2C and LIN
// answers.
uint8_t InitAnswer(const SimConfig& config) {
  switch (config.dongleKind) {
    case SimDongleKind::kI2c:
      return kI2cDongleAnswer;
    case SimDongleKind::kLin:
      return kLinDongleAnswer;
    case SimDongleKind::kFaulty:
      return kFaultyDongleAnswer;
    case SimDongleKind::kGarbage:
      return kGarbageDongleAnswer;
    case SimDongleKind::kOwnVariant:
      break;
  }
  return config.variant == SimVariant::kLin ? kLinDongleAnswer : kI2cDongleAnswer;
}

// Each default is exactly 24 characters, so FixedWidth at kIdentityBytes returns it unchanged.
std::string DefaultIdentity(SimCpu cpu) {
  // The last two characters are the kernel's line end; the link blanks them.
  return cpu == SimCpu::k5512 ? "5512 SIM KERNEL V1.02 \r\n" : "5510 SIM KERNEL V1.02 \r\n";
}

}  // namespace

VirtualDongle::VirtualDongle(const SimConfig& config)
    : variant_(config.variant),
      initAnswer_(InitAnswer(config)),
      firmwareText_(FixedWidth(config.firmwareText, "SIM DONGLE FIRMWARE 2.10", kRevisionBytes)),
      hardwareText_(FixedWidth(config.hardwareText, "SIM DONGLE HARDWARE REV C", kRevisionBytes)),
      flash_(SimFlashBase(config.variant), SimFlashSize(config.variant, config.cpu),
             config.initialFlash),
      cpuLetter_(config.cpu == SimCpu::k5512 ? '2' : '0'),
      identity_(FixedWidth(config.identityText, DefaultIdentity(config.cpu), kIdentityBytes)),
      boards_(config.boards) {
  // From here on exactly one of i2c_ and lin_ holds a target, which RunCount and Handle
  // dereference without checking.
  PlaceTarget(cpuLetter_, identity_);
}

void VirtualDongle::PlaceTarget(uint8_t cpuLetter, const std::string& identity) {
  if (variant_ == SimVariant::kI2c) {
    i2c_.emplace(flash_, identity);
  } else {
    lin_.emplace(flash_, cpuLetter);
  }
}

// nowMs_ is stored on every call, because Handle passes it to the board supply when an identity is
// read.
void VirtualDongle::At(uint64_t nowMs) {
  nowMs_ = nowMs;
  if (!boards_.NewBoardArrived(nowMs)) return;
  // This must be read before PlaceTarget replaces the target, or the retired board's runs would be
  // lost; it includes earlierRuns_ itself, so the sum keeps growing across boards.
  earlierRuns_ = RunCount();
  // The flash is rebuilt before PlaceTarget so that the new target is built on the new board's
  // contents, with the same base and size as before.
  flash_ = NorFlash(flash_.Base(), flash_.Size(),
                    BoardSupply::OldContents(boards_.BoardNumber(), flash_.Size()));
  PlaceTarget(cpuLetter_, identity_);
}

uint32_t VirtualDongle::RunCount() const {
  return earlierRuns_ + (i2c_ ? i2c_->RunCount() : lin_->RunCount());
}

// An I2C request costs only its address bytes before the missing acknowledge; a LIN header costs
// its bits plus the dongle's give-up wait; LIN frames fall to the default acknowledge, since
// frames expect no response.
Exchange VirtualDongle::NoBoard(Kind kind) const {
  switch (kind) {
    case Kind::kI2cIdentify:
    case Kind::kI2cPacket: {
      Exchange e = Answer(kNoAck);
      e.requestBusNs = I2cBytesNs(kI2cAddressBytes);
      return e;
    }
    case Kind::kLinHeader: {
      Exchange e = Answer(kDongleTimeout);
      e.requestBusNs = LinBitsNs(kLinHeaderBits);
      e.dongleWaitNs = kDongleGiveUpNs;
      return e;
    }
    default:
      return Answer(kAck);
  }
}

// Length decides as well as the first byte: on a LIN dongle 0x06 with 2 bytes is a header, with 21
// bytes two frames, with 15 bytes unknown; on an I2C dongle 0x06 is unknown.
VirtualDongle::Kind VirtualDongle::Classify(const uint8_t* request, uint32_t length) const {
  if (length == 0) return Kind::kUnknown;
  bool lin = variant_ == SimVariant::kLin;
  switch (request[0]) {
    case kInitRequest:
      if (length == 1) return Kind::kInit;
      break;
    case kRevisionRequest:
      if (length == 2) return Kind::kRevision;
      break;
    case kI2cIdentifyRequest:
      if (length == 1 && !lin) return Kind::kI2cIdentify;
      break;
    case kI2cPacketStart:
      if (!lin) return Kind::kI2cPacket;  // the target judges the framing
      break;
    case kLinTransfer:
      if (lin && length == 2) return Kind::kLinHeader;
      if (lin && length > 1 && (length - 1) % kLinFrameBytes == 0) return Kind::kLinFrames;
      break;
    default:
      break;
  }
  return Kind::kUnknown;
}

Exchange VirtualDongle::Handle(const uint8_t* request, uint32_t length) {
  const Kind kind = Classify(request, length);
  const bool forTarget = kind == Kind::kI2cIdentify || kind == Kind::kI2cPacket ||
                         kind == Kind::kLinFrames || kind == Kind::kLinHeader;
  // Only requests that reach the bus need a board; initialisation and revision are answered by the
  // dongle alone.
  if (forTarget && !boards_.Present()) return NoBoard(kind);
  switch (kind) {
    case Kind::kInit:
      return Answer(initAnswer_);
    case Kind::kRevision: {
      Exchange e;
      // A selector other than 1 or 2 gets the single byte kNoAck.
      if (request[1] == kFirmwareSelector)
        e.answer.assign(firmwareText_.begin(), firmwareText_.end());
      else if (request[1] == kHardwareSelector)
        e.answer.assign(hardwareText_.begin(), hardwareText_.end());
      else
        e.answer = {kNoAck};
      return e;
    }
    case Kind::kI2cIdentify: {
      Exchange e = i2c_->Identify();
      e.waitsForTarget = true;
      // This tells the board supply that the board has been identified, at the time of the last
      // At.
      boards_.AfterIdentity(nowMs_);
      return e;
    }
    case Kind::kI2cPacket:
      return i2c_->Packet(request, length);
    case Kind::kLinFrames: {
      // The download command is how the station asks a LIN target who it is.
      const uint32_t before = lin_->DownloadCommands();
      // The frame count is the bytes after the command over 10: 21 bytes give 2 frames.
      Exchange e = lin_->Frames(request + 1, (length - 1) / kLinFrameBytes);
      if (lin_->DownloadCommands() != before) boards_.AfterIdentity(nowMs_);
      return e;
    }
    case Kind::kLinHeader:
      return lin_->Header(request[1]);
    case Kind::kUnknown:
      break;
  }
  // Requests classified as unknown fall through the switch to this refusal.
  return Answer(kNoAck);
}

// Nothing reaches a target or the board supply, so the request is not carried out; Classify only
// prices it: an I2C packet of 12 bytes costs the address bytes plus 12, LIN frames of 21 bytes
// cost 2 times the frame time.
Exchange VirtualDongle::Refuse(const uint8_t* request, uint32_t length, uint8_t code) const {
  Exchange e = Answer(code);
  switch (Classify(request, length)) {
    case Kind::kI2cPacket:
      e.requestBusNs = I2cBytesNs(kI2cAddressBytes + length);
      e.waitsForTarget = true;
      break;
    case Kind::kLinFrames:
      e.requestBusNs = (length - 1) / kLinFrameBytes * LinBitsNs(LinFrameBits(8));
      e.waitsForTarget = true;
      break;
    case Kind::kLinHeader:
      e.requestBusNs = LinBitsNs(kLinHeaderBits);
      e.waitsForTarget = true;
      break;
    case Kind::kI2cIdentify:
      e.requestBusNs = I2cBytesNs(kI2cAddressBytes);
      e.waitsForTarget = true;
      break;
    default:
      break;
  }
  // A timeout also costs the dongle's give-up wait, as with a LIN header that gets no response.
  if (code == kDongleTimeout) e.dongleWaitNs = kDongleGiveUpNs;
  return e;
}

}  // namespace tolvik::sim
