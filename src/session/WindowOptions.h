#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "session/DongleOptions.h"

namespace tolvik {

// "dormex" or "velkan": the desktop program of the variant.
const char* WindowProgramName(uint8_t variant);

// What a desktop program's command line gave: its dongle options (without --variant:
// the bus is the program's own), whether --serial was named, and the words it did
// not know, which a toolkit may take as its own.
struct WindowCommandLine {
  DongleOptions options;
  bool serialGiven = false;
  std::vector<std::string> rest;
};

// Parses `arguments` (the program's name first, UTF-8) for a desktop program: the
// dongle options, --help and --version. Returns -1 to go on, else the exit status to
// end with at once (0 after --help or --version, the usage status after a fault,
// which is said on standard error). With `allowRest` false a word it does not know
// is such a fault.
int ParseWindowCommandLine(const std::vector<std::string>& arguments, uint8_t variant,
                           bool allowRest, WindowCommandLine& parsed);

}  // namespace tolvik
