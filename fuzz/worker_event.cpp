// The station's reader of its workers' JSON lines, line by line as the station
// splits them, and the JSON writer with any bytes at all in a text. An accepted
// event holds only values a worker writes; the station's own line with the dongle
// put first is still one JSON object; the writer always writes valid JSON.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/JsonLine.h"
#include "station/WorkerEvent.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvik;
  using Json = nlohmann::json;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::optional<WorkerEvent> event = ParseWorkerEvent(line);
    if (!event) continue;
    FUZZ_CHECK(event->percent >= 0 && event->percent <= 100);
    FUZZ_CHECK(event->status >= 0 && event->status <= 255);
    FUZZ_CHECK(std::isfinite(event->seconds) && event->seconds >= 0);
    if (event->kind == WorkerEvent::Kind::kBoard) FUZZ_CHECK(event->board >= 1);
    const Json original = Json::parse(line, nullptr, false);
    const Json forwarded = Json::parse(WithDongle(line, "90477967"), nullptr, false);
    FUZZ_CHECK(forwarded.is_object() && forwarded.value("dongle", "") == "90477967");
    Json without = forwarded;
    without.erase("dongle");
    FUZZ_CHECK(without == original);
  }

  const Json written = Json::parse(JsonObject().Text("text", text).Str(), nullptr, false);
  FUZZ_CHECK(written.is_object() && written["text"].is_string());
  return 0;
}
