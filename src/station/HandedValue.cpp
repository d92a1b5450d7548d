/*
 * A worker gets each board's stamp from its station over a line protocol. It announces the need as
 * a JSON event on standard output, then waits a bounded time for one answer line on its input:
 * "value V" is parsed into the value, and "none WHY" or anything else becomes the take's error.
 */
#include "station/HandedValue.h"

#include <iostream>

#include "platform/JsonLine.h"
#include "platform/StationLine.h"

namespace tolvik {

namespace {
constexpr const char* kValuePrefix = "value ";
constexpr const char* kNonePrefix = "none ";
}  // namespace

StampTake HandedValue::Take() {
  StampTake take;
  // std::endl flushes, so the station sees the question before the worker blocks on its answer.
  std::cout << JsonObject().Text("event", "stamp_wanted").Str() << std::endl;
  std::string error;
  const std::optional<std::string> answer = ReadStationLine(kHandedValueWaitMs, error);
  if (!answer) {
    take.error = "no value for the board: " + error;
    return take;
  }
  // rfind from position 0 tests for a prefix; after "none ", the rest of the line is the station's
  // reason as it stands.
  if (answer->rfind(kNonePrefix, 0) == 0) {
    take.error = answer->substr(std::string(kNonePrefix).size());
    return take;
  }
  if (answer->rfind(kValuePrefix, 0) != 0) {
    take.error = "the station's answer is no value: " + *answer;
    return take;
  }
  take.value = ParseStampValue(answer->substr(std::string(kValuePrefix).size()), error);
  if (!take.value) take.error = "the station's answer is no value: " + error;
  return take;
}

}  // namespace tolvik
