#pragma once
#include <memory>
#include <string>

#include "stamp/StampSource.h"

namespace tolvik {

// Values from a list file: one value a line (a decimal number, or hexadecimal
// bytes 00:1A:2B), each used once. A line taken is turned into a remark,
// "# taken: VALUE", in the file itself, written to the disk before the value is
// handed out; the lines keep their numbers. Blank lines and remarks are passed over.
class ListSource final : public StampSource {
 public:
  // The list judged whole before the first board: nullptr with `error` naming the
  // first line that is no value for `place`, or a file that cannot be read.
  static std::unique_ptr<ListSource> Open(const std::string& path, const StampPlace& place,
                                          std::string& error);
  StampTake Take() override;
  StampTake Peek() override;
  std::string Problem() override;

 private:
  ListSource(std::string path, StampPlace place) : path_(std::move(path)), place_(place) {}
  std::string path_;
  StampPlace place_;
};

// The line number (from 1) and value of the first line not yet taken, or 0 with
// `error` set when a line is no value for `place` or none is left (error empty).
struct ListLine {
  uint32_t number = 0;
  StampValue value;
  size_t start = 0;  // where the line begins in the text
};
ListLine FirstUntakenLine(const std::string& text, const StampPlace& place, std::string& error,
                          bool checkAll);

}  // namespace tolvik
