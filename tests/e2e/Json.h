#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvik::e2e {

// The machine-readable output as the tests look at it: a JSON value read by
// nlohmann-json, strict about what it accepts.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  bool Has(const std::string& key) const { return members.count(key) != 0; }
  const JsonValue& operator[](const std::string& key) const { return members.at(key); }
  bool IsString() const { return kind == Kind::kString; }
  bool IsNumber() const { return kind == Kind::kNumber; }
};

class JsonReader {
 public:
  // The value `text` holds and nothing else; nothing when it is not exactly one
  // well-formed JSON value, or an object in it names a key twice (a writer's fault).
  static std::optional<JsonValue> Parse(const std::string& text) {
    using Json = nlohmann::json;
    std::vector<std::set<std::string>> keys;
    bool twice = false;
    const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
      if (event == Json::parse_event_t::object_start) keys.emplace_back();
      if (event == Json::parse_event_t::object_end) keys.pop_back();
      if (event == Json::parse_event_t::key && !keys.empty())
        twice = twice || !keys.back().insert(parsed.get<std::string>()).second;
      return true;
    };
    const Json json = Json::parse(text, watch, false);
    if (json.is_discarded() || twice) return std::nullopt;
    return From(json);
  }

 private:
  static JsonValue From(const nlohmann::json& json) {
    JsonValue v;
    if (json.is_boolean()) {
      v.kind = JsonValue::Kind::kBool;
      v.boolean = json.get<bool>();
    } else if (json.is_number()) {
      v.kind = JsonValue::Kind::kNumber;
      v.number = json.get<double>();
    } else if (json.is_string()) {
      v.kind = JsonValue::Kind::kString;
      v.text = json.get<std::string>();
    } else if (json.is_array()) {
      v.kind = JsonValue::Kind::kArray;
      for (const nlohmann::json& item : json) v.items.push_back(From(item));
    } else if (json.is_object()) {
      v.kind = JsonValue::Kind::kObject;
      for (const auto& [key, value] : json.items()) v.members[key] = From(value);
    }
    return v;
  }
};

// Every line of `text` as a JSON value; a line that is not one JSON value becomes
// a string value "<not JSON> LINE", which no test expects.
inline std::vector<JsonValue> JsonLines(const std::string& text) {
  std::vector<JsonValue> values;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (std::optional<JsonValue> value = JsonReader::Parse(line)) {
      values.push_back(*value);
    } else {
      JsonValue bad;
      bad.kind = JsonValue::Kind::kString;
      bad.text = "<not JSON> " + line;
      values.push_back(bad);
    }
    start = end + 1;
  }
  return values;
}

}  // namespace tolvik::e2e
