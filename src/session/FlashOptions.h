#pragma once
#include <string>

#include "report/FlashReport.h"
#include "session/DongleOptions.h"
#include "session/FirmwareArguments.h"
#include "session/FlashFlags.h"
#include "session/StampOptions.h"

namespace tolvik {

// Everything `tolvik flash` is told; `verify` and `erase` are told part of it.
struct FlashOptions {
  BoardCommand command = BoardCommand::kFlash;
  DongleOptions dongle;
  // FILE... and --base as parsed, then each file with its base (PairFirmwareFiles).
  FirmwareArguments firmware;
  std::vector<FirmwarePart> files;
  // A worker of a station whose FILE is `-`: the station's private copy of what it
  // read from standard input.
  std::string standardInputCopy;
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
  // Each board's own value: --stamp and its source as given, then as settled.
  StampOptions stampOptions;
  SettledStamp stamp;
};

}  // namespace tolvik
