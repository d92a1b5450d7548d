#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvik::fuzz {

// A regular file in memory (memfd) with a path that opens it, so the readers that
// take a path read the fuzzer's bytes as they read a user's file, without a disk
// write per input. Windows has no such file: there it is a temporary file, kept open
// and rewritten in place for each input, since every open and close of a file costs
// a round trip to the server under Wine, where the corpora replay.
class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Makes `data` the whole file and returns its path.
  const std::string& Hold(const uint8_t* data, size_t size);

 private:
  int fd_ = -1;      // Linux: the memfd
  void* handle_ = nullptr;  // Windows: the open temporary file
  std::string path_;
};

}  // namespace tolvik::fuzz
