// The station's reader of its workers' JSON lines, on nlohmann-json: the parse is
// the library's, what an event must hold is ours.
#include "station/WorkerEvent.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/JsonLine.h"

namespace tolvik {

namespace {

using Json = nlohmann::json;

constexpr int64_t kHighestPercent = 100;
// Exit statuses of a process run from 0 to 255.
constexpr int64_t kHighestStatus = 255;

const std::map<std::string, WorkerEvent::Kind> kKinds = {
    {"log", WorkerEvent::Kind::kLog},
    {"message", WorkerEvent::Kind::kMessage},
    {"error", WorkerEvent::Kind::kError},
    {"progress", WorkerEvent::Kind::kProgress},
    {"board", WorkerEvent::Kind::kBoard},
    {"waiting", WorkerEvent::Kind::kWaiting},
    {"result", WorkerEvent::Kind::kResult},
    {"summary", WorkerEvent::Kind::kSummary},
    {"stamp_wanted", WorkerEvent::Kind::kStampWanted},
};

// The object `line` holds, or a value that is not one: the library keeps the last
// of a key given twice, the station trusts neither.
Json ParsedObject(const std::string& line) {
  // One set of keys for each object still open, innermost last, so {"a":1,"b":{"a":2}} passes but
  // {"a":1,"a":2} does not.
  std::vector<std::set<std::string>> keys;  // of each object open at the point
  bool twice = false;
  const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      keys.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      keys.pop_back();
    } else if (event == Json::parse_event_t::key && !keys.empty()) {
      twice = twice || !keys.back().insert(parsed.get<std::string>()).second;
    }
    return true;
  };
  // With exceptions off, an unparsable line yields a discarded value, which is no object, so the
  // caller gets a null Json.
  Json value = Json::parse(line, watch, false);
  if (twice || !value.is_object()) return Json();
  return value;
}

// Typed, checked reads of one object's members. Each returns false when the member is absent or of
// the wrong type. It holds a reference, so the object must outlive it.
class Members {
 public:
  explicit Members(const Json& object) : object_(object) {}

  bool Text(const char* key, std::string& out) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  }
  // A text, or null for none.
  bool TextOrNull(const char* key, std::string& out) const {
    const auto it = object_.find(key);
    // A null member succeeds and leaves `out` as it was.
    if (it != object_.end() && it->is_null()) return true;
    return Text(key, out);
  }
  // A whole number the worker wrote as one (never 1e2 or 100.0), from `low` to `high`.
  template <typename T>
  bool Whole(const char* key, int64_t low, uint64_t high, T& out) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_number_integer()) return false;
    // The library stores non-negative integers as unsigned and negative ones as signed, so each
    // branch checks only the bounds it can break. For example, board 0 fails the unsigned test
    // against low 1, and status -5 fails value < low.
    if (it->is_number_unsigned()) {
      const uint64_t value = it->get<uint64_t>();
      if (value > high || (low > 0 && value < static_cast<uint64_t>(low))) return false;
      out = static_cast<T>(value);
      return true;
    }
    const int64_t value = it->get<int64_t>();
    if (value < low || (value >= 0 && static_cast<uint64_t>(value) > high)) return false;
    out = static_cast<T>(value);
    return true;
  }
  bool Seconds(const char* key, double& out) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_number()) return false;
    const double value = it->get<double>();
    // Integers are accepted too. A negative, infinite or NaN value fails.
    if (!std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
  }
  bool Has(const char* key) const { return object_.contains(key); }
  // Present only as true or false; absence passes.
  bool BooleanIfAny(const char* key) const { return !Has(key) || object_.at(key).is_boolean(); }

 private:
  const Json& object_;
};

// The phases of a result, their seconds summed.
bool PhaseSeconds(const Json& phases, double& total) {
  // An absent "phases" arrives as null and fails, so every result must carry the array, even an
  // empty one, which sums to 0.
  if (!phases.is_array()) return false;
  total = 0;
  for (const Json& phase : phases) {
    if (!phase.is_object()) return false;
    const Members m(phase);
    std::string name;
    uint64_t count = 0;
    double seconds = 0;
    // The counts are only checked, then dropped; `count` takes both.
    if (!m.Text("phase", name) || !m.Whole("requests", 0, UINT32_MAX, count) ||
        !m.Whole("bytes", 0, UINT64_MAX, count) || !m.Seconds("seconds", seconds))
      return false;
    total += seconds;
  }
  // A sum of finite values can still overflow to infinity, so it is checked again.
  return std::isfinite(total);
}

bool ReadResult(const Json& object, WorkerEvent& event) {
  const Members m(object);
  if (!m.Whole("status", 0, kHighestStatus, event.status) || !m.TextOrNull("phase", event.phase))
    return false;
  if (m.Has("bytes") && !m.Whole("bytes", 0, UINT32_MAX, event.bytes)) return false;
  double ignored = 0;
  // Both durations are checked but not kept. The event's seconds come from the phases' sum
  // instead.
  for (const char* key : {"seconds", "modeled_seconds"}) {
    if (m.Has(key) && !m.Seconds(key, ignored)) return false;
  }
  for (const char* key : {"simulated", "interrupted", "output_failed", "verified"}) {
    if (!m.BooleanIfAny(key)) return false;
  }
  std::string reason;
  // The reason must be text when present, but it is not kept.
  if (m.Has("reason") && !m.Text("reason", reason)) return false;
  if (m.Has("stamp") && !m.Text("stamp", event.stamp)) return false;
  return PhaseSeconds(object.contains("phases") ? object.at("phases") : Json(), event.seconds);
}

bool ReadMembers(const Json& object, WorkerEvent& event) {
  const Members m(object);
  uint64_t count = 0;
  switch (event.kind) {
    case WorkerEvent::Kind::kLog:
    case WorkerEvent::Kind::kMessage:
    case WorkerEvent::Kind::kError:
      return m.Text("text", event.text);
    case WorkerEvent::Kind::kProgress:
      return m.Text("phase", event.phase) && m.Whole("percent", 0, kHighestPercent, event.percent);
    case WorkerEvent::Kind::kBoard:
      return m.Whole("board", 1, UINT32_MAX, event.board);
    case WorkerEvent::Kind::kWaiting:
      return m.Text("for", event.text);
    case WorkerEvent::Kind::kResult:
      return ReadResult(object, event);
    case WorkerEvent::Kind::kSummary:
      // The worker's totals are checked for form and then dropped.
      return m.Whole("status", 0, kHighestStatus, event.status) &&
             m.Whole("passed", 0, UINT32_MAX, count) && m.Whole("failed", 0, UINT32_MAX, count);
    case WorkerEvent::Kind::kStampWanted:
      return true;
  }
  // Reached only by a kind outside the enumerators.
  return false;
}

}  // namespace

std::optional<WorkerEvent> ParseWorkerEvent(const std::string& line) {
  // A carriage return anywhere refuses the line, so a line ending in CRLF never passes as an
  // event.
  if (line.find('\r') != std::string::npos) return std::nullopt;
  const Json object = ParsedObject(line);
  if (!object.is_object()) return std::nullopt;
  // The station names the dongle of each line it passes on; a line that names one
  // already would go out with the member twice.
  if (object.contains("dongle")) return std::nullopt;
  std::string kind;
  if (!Members(object).Text("event", kind)) return std::nullopt;
  const auto known = kKinds.find(kind);
  // An unknown event name is refused like a malformed line, and the station then stops believing
  // that worker.
  if (known == kKinds.end()) return std::nullopt;
  WorkerEvent event;
  event.kind = known->second;
  if (!ReadMembers(object, event)) return std::nullopt;
  return event;
}

std::string WithDongle(const std::string& line, const std::string& serial) {
  // The worker's own bytes stay as they are; only the member goes in front.
  const size_t brace = line.find('{');
  if (brace == std::string::npos) return line;
  const std::string member = JsonString("dongle") + ":" + JsonString(serial);
  // True only for an object with nothing but blanks inside, so no comma is added. `{}` becomes
  // `{"dongle":"S1"}`, and `{"event":"log"}` becomes `{"dongle":"S1","event":"log"}`.
  const bool empty = line.find_first_not_of(" \t", brace + 1) == line.find('}', brace);
  return line.substr(0, brace + 1) + member + (empty ? "" : ",") + line.substr(brace + 1);
}

}  // namespace tolvik
