#pragma once
#include <memory>
#include <optional>
#include <string>

#include "stamp/StampPlace.h"
#include "stamp/StampSource.h"

namespace CLI {
class App;
}

namespace tolvik {

// Which command the stamp options serve: `flash` takes a value per board from a
// counter or a list; `verify` checks against one given value; `plan` and `info`
// show where the stamp goes and, when a counter or list is named, its next value.
enum class StampUse { kFlash, kVerify, kShow };

// --stamp and where its values come from, as given.
struct StampOptions {
  std::string place;  // ADDR:SIZE
  std::string order = "little";
  std::string format = "binary";
  std::string counter;
  std::string list;
  std::string value;
  // A worker of a station: its parent takes each board's value and hands it over.
  bool fromStation = false;

  bool Requested() const { return !place.empty(); }
};

// The option a station gives its workers in place of --stamp-counter or --stamp-list.
inline constexpr const char* kStampFromStationOption = "--stamp-from-station";

void AddStampOptions(CLI::App& command, StampOptions& options, StampUse use);

// The stamp as the options describe it: its place, and the source of its values
// (none for a worker of a station, whose parent supplies them, nor for `plan` or
// `info` without a counter or list). What is wrong with the options, for the
// command line, or nothing; a list with a bad line is refused here at its line,
// and for `flash` a counter or list that could not be taken from now (Problem),
// before the first board.
struct SettledStamp {
  std::optional<StampPlace> place;
  std::shared_ptr<StampSource> source;
};
std::optional<std::string> SettleStamp(const StampOptions& options, StampUse use,
                                       SettledStamp& settled);

// For `plan` and `info`: the stamp's next value (none without a counter or list)
// placed into `projectState` without taking it, a stand-in of zeros when there is
// none, so the file is judged and planned as a board's download would be. The line
// that tells of it ("stamp: 0x07F00, 4 bytes, little-endian, next value 123 (not
// taken)") in `description`, and the next value in `next`. False with `error` when
// the counter or list refuses.
struct ShownStamp {
  std::string description;
  std::optional<std::string> next;
  std::string form;  // "little", "big" or "text"
};
bool ShowStamp(const SettledStamp& stamp, ShownStamp& shown, std::string& error);

}  // namespace tolvik
