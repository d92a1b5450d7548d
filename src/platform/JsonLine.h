#pragma once
#include <cstdint>
#include <string>

namespace tolvik {

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters
// escaped, everything else as it is.
std::string JsonString(const std::string& utf8);

// One JSON object, built member by member, for the machine-readable output: one
// object a line.
class JsonObject {
 public:
  JsonObject& Text(const char* key, const std::string& utf8);
  JsonObject& Number(const char* key, int64_t value);
  // Seconds and rates, to the millisecond.
  JsonObject& Decimal(const char* key, double value);
  JsonObject& Boolean(const char* key, bool value);
  JsonObject& Null(const char* key);
  // A value already in JSON form (an array or object built elsewhere).
  JsonObject& Raw(const char* key, const std::string& json);
  std::string Str() const { return body_ + "}"; }

 private:
  void Key(const char* key);
  std::string body_ = "{";
};

}  // namespace tolvik
