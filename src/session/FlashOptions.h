#pragma once
#include <string>

#include "report/FlashReport.h"
#include "session/DongleOptions.h"
#include "session/FlashFlags.h"

namespace tolvik {

// Everything `tolvik flash` is told; `verify` and `erase` are told part of it.
struct FlashOptions {
  BoardCommand command = BoardCommand::kFlash;
  DongleOptions dongle;
  std::string file;
  FlashFlags flags;
  bool json = false;
  bool quiet = false;
  // --checksum was given: refused with the I2C variant, where no word is written.
  bool checksumGiven = false;
  // Every adapter that answers as the variant's dongle.
  bool all = false;
  // Append one JSON line per board to this file (empty: none).
  std::string logFile;
  // Board after board until Ctrl-C (or the simulator's last board).
  bool repeat = false;
};

}  // namespace tolvik
