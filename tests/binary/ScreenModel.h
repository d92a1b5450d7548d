#pragma once
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

// What a terminal of a given width shows after it has received some output: enough
// of a terminal to check what tolvik draws in place. It knows printable characters
// (wrapping at the last column), carriage return, line feed, and the sequences
// tolvik writes: erase to the end of the line (ESC [K), erase below (ESC [J),
// cursor up (ESC [nA) and colours (ESC [...m, ignored). The screen scrolls
// without limit, so every line written stays to be looked at; given a height, the
// cursor cannot go up past the top of the lines then on screen, as on a terminal.
namespace tolvik::binary_testing {

class ScreenModel {
 public:
  explicit ScreenModel(int columns, int height = 0)
      : columns_(static_cast<size_t>(columns)), height_(static_cast<size_t>(height)) {}

  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = i + 2;
        while (end < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[end]))) {
          ++end;
        }
        if (end >= bytes.size()) return;
        Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end;
      } else if (c == '\r') {
        column_ = 0;
      } else if (c == '\n') {
        ++row_;
        column_ = 0;  // the pty turns a line feed into a new line
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        if (column_ >= columns_) {
          ++row_;
          column_ = 0;
        }
        Line()[column_++] = c;
      }
    }
  }

  // The screen's lines, blanks at their ends taken off.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const std::string& line : lines_) {
      const size_t end = line.find_last_not_of(' ');
      lines.push_back(end == std::string::npos ? "" : line.substr(0, end + 1));
    }
    return lines;
  }
  // Sequences that move the cursor or erase were seen.
  bool CursorMoved() const { return cursorMoved_; }

 private:
  std::string& Line() {
    while (lines_.size() <= row_) lines_.push_back(std::string(columns_, ' '));
    return lines_[row_];
  }
  void Sequence(const std::string& parameter, char command) {
    if (command == 'm') return;
    cursorMoved_ = true;
    if (command == 'K') {
      std::string& line = Line();
      for (size_t c = column_; c < columns_; ++c) line[c] = ' ';
    } else if (command == 'J') {
      std::string& line = Line();
      for (size_t c = column_; c < columns_; ++c) line[c] = ' ';
      for (size_t r = row_ + 1; r < lines_.size(); ++r) lines_[r] = std::string(columns_, ' ');
    } else if (command == 'A') {
      const size_t up = parameter.empty() ? 1 : std::strtoul(parameter.c_str(), nullptr, 10);
      // The screen shows the last `height_` lines written; the cursor stays on it.
      const size_t bottom = lines_.empty() ? 0 : lines_.size() - 1;
      const size_t top = height_ != 0 && bottom + 1 > height_ ? bottom + 1 - height_ : 0;
      row_ = up > row_ - top ? top : row_ - up;
    }
  }

  size_t columns_;
  size_t height_;
  size_t row_ = 0;
  size_t column_ = 0;
  std::vector<std::string> lines_;
  bool cursorMoved_ = false;
};

}  // namespace tolvik::binary_testing
