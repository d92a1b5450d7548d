#pragma once
#include <string>
#include <vector>

#include "session/DongleOptions.h"

namespace tolvik {

// True when the adapter with `serial` answers the initialisation byte as a dongle of
// the options' variant. The adapter is opened through the options' backend and
// closed again; message boxes of the attempt go nowhere.
bool AnswersAsVariantDongle(const DongleOptions& options, const std::string& serial);

// Every adapter among `serials` that answers as the variant's dongle, in that order.
std::vector<std::string> VariantDongles(const DongleOptions& options,
                                        const std::vector<std::string>& serials);

// The serial numbers of the FTDI adapters this user may open; empty when none can
// be listed, with `error` set when USB could not be enumerated at all.
std::vector<std::string> AccessibleAdapterSerials(std::string& error);

// Which dongle a command takes when the command line and TOLVIK_SERIAL named none.
struct DongleChoice {
  enum class Kind {
    kDefault,  // the default serial: it is plugged in, or no other dongle answers
    kOnly,     // the default is not plugged in; `serial` is the one dongle that answers
    kSeveral,  // the default is not plugged in; `candidates` all answer
  };
  Kind kind = Kind::kDefault;
  std::string serial;
  std::vector<std::string> candidates;
};

// For real hardware whose serial was not chosen: the default dongle when it is
// plugged in; else the only adapter that answers as the variant's dongle; else
// several. The simulator always has the default on its bus.
DongleChoice ChooseDongle(const DongleOptions& options);

// "using dongle 12345678 (the only one found)".
std::string OnlyDongleText(const std::string& serial);
// What to do when several dongles answer and none was named.
std::string SeveralDonglesText(const DongleOptions& options,
                               const std::vector<std::string>& candidates);

}  // namespace tolvik
