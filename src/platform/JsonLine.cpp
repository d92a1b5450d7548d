// JSON output through nlohmann-json: member order kept (ordered_json), UTF-8 as it
// is, bytes that are not UTF-8 replaced rather than refused.
#include "platform/JsonLine.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace tolvik {

namespace {

// Decimal rounds to whole thousandths: 1.23456 becomes round(1234.56) = 1235, so 1.235.
constexpr double kMillisecondsPerSecond = 1000;

// Indent -1 keeps the dump on one line, and false leaves non-ASCII UTF-8 unescaped. With replace,
// invalid bytes are written as U+FFFD where the default would throw.
std::string Dumped(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Keeps nlohmann out of the header; ordered_json keeps members in insertion order, and an
// untouched object dumps as {}.
struct JsonObject::Members {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
};

JsonObject::JsonObject() : members_(std::make_unique<Members>()) {}
JsonObject::~JsonObject() = default;
JsonObject::JsonObject(const JsonObject& other)
    : members_(std::make_unique<Members>(*other.members_)) {}
// A moved-from object holds no Members, so it may only be assigned to or destroyed.
JsonObject::JsonObject(JsonObject&& other) noexcept = default;
// Taking `other` by value serves both copy and move assignment; the old members leave with
// `other`.
JsonObject& JsonObject::operator=(JsonObject other) noexcept {
  members_.swap(other.members_);
  return *this;
}

JsonObject& JsonObject::Text(const char* key, const std::string& utf8) {
  // Setting a key twice keeps its first position and the last value.
  members_->object[key] = utf8;
  return *this;
}

JsonObject& JsonObject::Number(const char* key, int64_t value) {
  members_->object[key] = value;
  return *this;
}

JsonObject& JsonObject::Decimal(const char* key, double value) {
  members_->object[key] = std::round(value * kMillisecondsPerSecond) / kMillisecondsPerSecond;
  return *this;
}

JsonObject& JsonObject::Boolean(const char* key, bool value) {
  members_->object[key] = value;
  return *this;
}

JsonObject& JsonObject::Null(const char* key) {
  members_->object[key] = nullptr;
  return *this;
}

JsonObject& JsonObject::Object(const char* key, const JsonObject& value) {
  // Copies the nested members as they are now; later changes to `value` do not show here.
  members_->object[key] = value.members_->object;
  return *this;
}

JsonObject& JsonObject::Objects(const char* key, const std::vector<JsonObject>& items) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const JsonObject& item : items) array.push_back(item.members_->object);
  members_->object[key] = std::move(array);
  return *this;
}

JsonObject& JsonObject::Texts(const char* key, const std::vector<std::string>& utf8) {
  members_->object[key] = utf8;
  return *this;
}

JsonObject& JsonObject::Numbers(const char* key, const std::vector<int64_t>& values) {
  members_->object[key] = values;
  return *this;
}

std::string JsonObject::Str() const { return Dumped(members_->object); }

std::string JsonString(const std::string& utf8) { return Dumped(utf8); }

}  // namespace tolvik
