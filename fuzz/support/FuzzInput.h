#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvik::fuzz {

// The fuzzer's bytes taken from the front, as the targets that play a device or a
// sender read them: a byte at a time or a run of bytes; past the end, zeros and
// empty runs.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
  // Up to `count` bytes; fewer at the end.
  std::string Bytes(size_t count) {
    const size_t n = std::min(count, size_ - std::min(at_, size_));
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace tolvik::fuzz
