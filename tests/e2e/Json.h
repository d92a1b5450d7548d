#pragma once
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvik::e2e {

// A small strict JSON reader for the tests of the machine-readable output, kept
// apart from the program's own writer so that a fault there cannot hide by being
// mirrored here.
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
  // well-formed JSON value.
  static std::optional<JsonValue> Parse(const std::string& text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.Value(value)) return std::nullopt;
    reader.Blanks();
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(const std::string& text) : s_(text) {}

  void Blanks() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
      ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(const char* word) {
    const std::string w = word;
    if (s_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }

  bool Value(JsonValue& v) {
    Blanks();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') return Object(v);
    if (c == '[') return Array(v);
    if (c == '"') {
      v.kind = JsonValue::Kind::kString;
      return String(v.text);
    }
    if (Word("true")) {
      v.kind = JsonValue::Kind::kBool;
      v.boolean = true;
      return true;
    }
    if (Word("false")) {
      v.kind = JsonValue::Kind::kBool;
      return true;
    }
    if (Word("null")) return true;
    return Number(v);
  }

  bool Object(JsonValue& v) {
    v.kind = JsonValue::Kind::kObject;
    ++at_;
    if (Take('}')) return true;
    do {
      std::string key;
      Blanks();
      if (at_ >= s_.size() || s_[at_] != '"' || !String(key) || !Take(':')) return false;
      if (v.members.count(key)) return false;  // a key twice is a writer's fault
      if (!Value(v.members[key])) return false;
    } while (Take(','));
    return Take('}');
  }

  bool Array(JsonValue& v) {
    v.kind = JsonValue::Kind::kArray;
    ++at_;
    if (Take(']')) return true;
    do {
      v.items.emplace_back();
      if (!Value(v.items.back())) return false;
    } while (Take(','));
    return Take(']');
  }

  bool Number(JsonValue& v) {
    const size_t start = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    const size_t digits = at_;
    while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    if (at_ == digits || (s_[digits] == '0' && at_ - digits > 1)) return false;
    if (at_ < s_.size() && s_[at_] == '.') {
      const size_t fraction = ++at_;
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
      if (at_ == fraction) return false;
    }
    v.kind = JsonValue::Kind::kNumber;
    v.number = std::stod(s_.substr(start, at_ - start));
    return true;
  }

  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // control characters must be escaped
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= s_.size()) return false;
      const char e = s_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > s_.size()) return false;
          const std::string hex = s_.substr(at_, 4);
          if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
          AppendUtf8(out, static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
          at_ += 4;
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  const std::string& s_;
  size_t at_ = 0;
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
