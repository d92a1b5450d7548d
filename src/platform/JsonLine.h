#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvik {

// One JSON object, built member by member in the order the members are given, for
// the machine-readable output (one object a line) and the board log. Texts are
// UTF-8; a byte that is not (a file name from the command line need not be) is
// written as U+FFFD, so every line is valid JSON. The JSON itself is
// nlohmann-json's.
class JsonObject {
 public:
  JsonObject();
  ~JsonObject();
  JsonObject(const JsonObject& other);
  JsonObject(JsonObject&& other) noexcept;
  JsonObject& operator=(JsonObject other) noexcept;

  JsonObject& Text(const char* key, const std::string& utf8);
  JsonObject& Number(const char* key, int64_t value);
  // Seconds, to the millisecond.
  JsonObject& Decimal(const char* key, double value);
  JsonObject& Boolean(const char* key, bool value);
  JsonObject& Null(const char* key);
  JsonObject& Object(const char* key, const JsonObject& value);
  JsonObject& Objects(const char* key, const std::vector<JsonObject>& items);
  JsonObject& Texts(const char* key, const std::vector<std::string>& utf8);
  JsonObject& Numbers(const char* key, const std::vector<int64_t>& values);

  // The object on one line, without a line end.
  std::string Str() const;

 private:
  struct Members;
  std::unique_ptr<Members> members_;
};

// A JSON string literal of UTF-8 text, as the objects write their texts.
std::string JsonString(const std::string& utf8);

}  // namespace tolvik
