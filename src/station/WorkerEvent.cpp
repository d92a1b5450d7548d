#include "station/WorkerEvent.h"

#include <cstdlib>

#include "platform/JsonLine.h"

namespace tolvik {

namespace {

// Reads the object our own JSON writer produces; strict enough to refuse what is
// not one object, lenient about nothing it needs.
class FlatReader {
 public:
  explicit FlatReader(const std::string& text) : s_(text) {}
  bool Line(WorkerEvent& event) { return Object(event) && AtEnd(); }

 private:
  bool Object(WorkerEvent& event) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    do {
      std::string key;
      if (!String(key) || !Take(':')) return false;
      if (!Member(key, event)) return false;
    } while (Take(','));
    return Take('}');
  }

  // An array of objects; anything else in it makes it one to pass over.
  bool Objects(std::vector<WorkerEvent>& items) {
    const size_t start = at_;
    ++at_;
    if (Take(']')) return true;
    do {
      Blanks();
      if (at_ >= s_.size() || s_[at_] != '{') {
        at_ = start;
        items.clear();
        return Skip();
      }
      items.emplace_back();
      if (!Object(items.back())) return false;
    } while (Take(','));
    return Take(']');
  }

  void Blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r')) ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    Blanks();
    return at_ == s_.size();
  }

  bool Member(const std::string& key, WorkerEvent& event) {
    Blanks();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '"') {
      std::string text;
      if (!String(text)) return false;
      event.texts[key] = text;
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      const char* begin = s_.c_str() + at_;
      char* end = nullptr;
      const double value = std::strtod(begin, &end);
      if (end == begin) return false;
      at_ += static_cast<size_t>(end - begin);
      event.numbers[key] = value;
      return true;
    }
    if (c == '[') return Objects(event.lists[key]);
    return Skip();
  }

  // A value the station does not keep: nested arrays and objects, true, false, null.
  bool Skip() {
    Blanks();
    int depth = 0;
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '"') {
        std::string ignored;
        if (!String(ignored)) return false;
      } else if (c == '[' || c == '{') {
        ++depth;
        ++at_;
      } else if (c == ']' || c == '}') {
        if (depth == 0) return true;
        --depth;
        ++at_;
      } else if (c == ',' && depth == 0) {
        return true;
      } else {
        ++at_;
      }
    }
    return false;
  }

  bool String(std::string& out) {
    Blanks();
    if (at_ >= s_.size() || s_[at_] != '"') return false;
    ++at_;
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return false;
      const char e = s_[at_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > s_.size()) return false;
          const unsigned long cp = std::strtoul(s_.substr(at_, 4).c_str(), nullptr, 16);
          at_ += 4;
          AppendUtf8(out, static_cast<uint32_t>(cp));
          break;
        }
        default:
          out += e;  // '"', '\\', '/'
      }
    }
    return false;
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

  const std::string& s_;
  size_t at_ = 0;
};

}  // namespace

std::string WorkerEvent::Text(const std::string& key) const {
  const auto it = texts.find(key);
  return it == texts.end() ? std::string() : it->second;
}

std::optional<double> WorkerEvent::Number(const std::string& key) const {
  const auto it = numbers.find(key);
  if (it == numbers.end()) return std::nullopt;
  return it->second;
}

std::optional<WorkerEvent> ParseWorkerEvent(const std::string& line) {
  WorkerEvent event;
  if (!FlatReader(line).Line(event)) return std::nullopt;
  return event;
}

std::string WithDongle(const std::string& line, const std::string& serial) {
  const size_t brace = line.find('{');
  const std::string member = JsonString("dongle") + ":" + JsonString(serial);
  if (brace == std::string::npos) return line;
  const bool empty = line.find_first_not_of(" \t", brace + 1) == line.find('}', brace);
  return line.substr(0, brace + 1) + member + (empty ? "" : ",") + line.substr(brace + 1);
}

}  // namespace tolvik
