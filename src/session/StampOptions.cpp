/*
 * Registers the stamp options on a CLI11 command, turns their texts into a settled place and value
 * source, and previews the next value for plan and info. AddStampOptions only binds options to the
 * strings of a StampOptions; SettleStamp must run after the command line is parsed, and the
 * SettledStamp it fills is what ShowStamp and a flash work from. ShowStamp writes the shared
 * projectState's stamp address and bytes but peeks at the source rather than taking from it, so no
 * value is spent.
 */
#include "session/StampOptions.h"

#include <CLI/CLI.hpp>

#include "platform/Format.h"
#include "stamp/CounterSource.h"
#include "stamp/GivenValue.h"
#include "stamp/ListSource.h"
#include "state/ProjectState.h"

namespace tolvik {

// Which options appear depends on use: verify gets only --stamp-value besides place, order and
// format; flash and show get --stamp-counter and --stamp-list, which exclude each other; only
// flash adds the station flag. Every option but --stamp itself needs --stamp.
void AddStampOptions(CLI::App& command, StampOptions& o, StampUse use) {
  const char* group = "Stamp (each board its own value)";
  CLI::Option* place =
      command
          .add_option("--stamp", o.place,
                      "put each board's own value (a serial number) at ADDR, SIZE bytes (1 to "
                      "16), into the image; the file must leave those bytes erased (0xFF)")
          ->type_name("ADDR:SIZE")
          ->group(group);
  command
      .add_option("--stamp-order", o.order,
                  "the value's byte order: little (least significant byte at ADDR) or big")
      ->check(CLI::IsMember({"little", "big"}))
      ->type_name("ORDER")
      ->needs(place)
      ->group(group);
  command
      .add_option("--stamp-format", o.format,
                  "binary (the number in SIZE bytes) or text (SIZE decimal digits, "
                  "zero-padded, e.g. 000123)")
      ->check(CLI::IsMember({"binary", "text"}))
      ->type_name("FORM")
      ->needs(place)
      ->group(group);
  if (use == StampUse::kVerify) {
    command
        .add_option("--stamp-value", o.value,
                    "the value the board should hold at the stamp: a decimal number or "
                    "hexadecimal bytes (00:1A:2B)")
        ->type_name("V")
        ->needs(place)
        ->group(group);
    return;
  }
  // The help reads "take" for flash and "show" otherwise, since plan and info only read the
  // counter or list.
  const char* taking = use == StampUse::kFlash ? "take" : "show";
  CLI::Option* counter =
      command
          .add_option("--stamp-counter", o.counter,
                      std::string(taking) +
                          " the next value of the counter FILE (tolvik stamp init makes one)")
          ->type_name("FILE")
          ->needs(place)
          ->group(group);
  command
      .add_option("--stamp-list", o.list,
                  std::string(taking) +
                      " the first value not yet taken of FILE, one value a line (a decimal "
                      "number or hexadecimal bytes 00:1A:2B)")
      ->type_name("FILE")
      ->needs(place)
      ->excludes(counter)
      ->group(group);
  // An empty group keeps this option out of the help text.
  if (use == StampUse::kFlash) {
    command.add_flag(kStampFromStationOption, o.fromStation)->group("");
  }
}

// Settled is reset first, so an early return leaves only what was settled before the fault, such
// as a place without a source; without --stamp it stays empty and there is no error.
std::optional<std::string> SettleStamp(const StampOptions& o, StampUse use, SettledStamp& settled) {
  settled = SettledStamp{};
  if (!o.Requested()) return std::nullopt;
  std::string error;
  settled.place = ParseStampPlace(o.place, error);
  if (!settled.place) return error;
  // Text form wins over order: with --stamp-format text, --stamp-order is ignored; otherwise big
  // selects big-endian and anything else keeps the form ParseStampPlace returned.
  if (o.format == "text") {
    settled.place->form = StampForm::kText;
  } else if (o.order == "big") {
    settled.place->form = StampForm::kBigEndian;
  }
  if (use == StampUse::kVerify) {
    if (o.value.empty()) return "--stamp needs --stamp-value V: the value the board should hold";
    const std::optional<StampValue> value = ParseStampValue(o.value, error);
    // The value is turned into bytes here only to learn whether the place can hold it; the bytes
    // are discarded.
    if (!value || !StampBytes(*settled.place, *value, error)) return "--stamp-value: " + error;
    settled.source = std::make_shared<GivenValue>(*value);
    return std::nullopt;
  }
  // A station worker gets no source at all, so it needs neither a counter nor a list.
  if (o.fromStation) return std::nullopt;
  if (!o.counter.empty()) {
    settled.source = std::make_shared<CounterSource>(o.counter, *settled.place);
  } else if (!o.list.empty()) {
    std::unique_ptr<ListSource> list = ListSource::Open(o.list, *settled.place, error);
    if (!list) return error;
    settled.source = std::move(list);
  } else if (use == StampUse::kFlash) {
    return "--stamp needs --stamp-counter FILE or --stamp-list FILE: where the boards' values "
           "come from";
  }
  // A flash refuses a counter or list it could not take from before any dongle is
  // opened; plan and info only read it.
  if (use == StampUse::kFlash) {
    // The source cannot be null here, because a flash without a counter or list has already
    // returned its error.
    if (std::string problem = settled.source->Problem(); !problem.empty()) return problem;
  }
  return std::nullopt;
}

}  // namespace tolvik

namespace tolvik {

// The zeros placed when there is a place stand in for the value until a peeked value replaces
// them.
bool ShowStamp(const SettledStamp& stamp, ShownStamp& shown, std::string& error) {
  ProjectState& s = projectState;
  s.stampBytes.clear();
  if (!stamp.place) return true;
  const StampPlace& place = *stamp.place;
  s.stampAddress = place.address;
  s.stampBytes.assign(place.size, 0);
  shown.form = place.form == StampForm::kText        ? "text"
               : place.form == StampForm::kBigEndian ? "big"
                                                     : "little";
  const char* formText = place.form == StampForm::kText        ? "decimal text"
                         : place.form == StampForm::kBigEndian ? "big-endian"
                                                               : "little-endian";
  shown.description = Format("stamp: 0x%05X, %u bytes, %s", place.address, place.size, formText);
  // A place without a source ends with the zeros placed and no next value in the description.
  if (!stamp.source) return true;
  // Peek leaves the value in the counter or list, so the next flash still takes this same value.
  const StampTake next = stamp.source->Peek();
  if (!next.value) {
    error = next.error;
    return false;
  }
  // If StampBytes refuses the value, the zeros stay in projectState and the description is still
  // completed.
  if (const auto bytes = StampBytes(place, *next.value, error)) s.stampBytes = *bytes;
  shown.next = StampText(place, *next.value);
  shown.description += ", next value " + *shown.next + " (not taken)";
  return true;
}

}  // namespace tolvik
