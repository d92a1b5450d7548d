#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tolvik {

// Which file and line gave each byte loaded so far. Two records that
// give one address different bytes cannot both reach the flash: programming would
// leave the AND of the two, and the verify would fail with the board half written.
// Records that repeat the same bytes agree and are welcome, also when they come from
// two files of one download (a boot loader and an application that both carry a
// shared table).
class ByteOrigins {
 public:
  ByteOrigins();
  ~ByteOrigins();
  ByteOrigins(const ByteOrigins&) = delete;
  ByteOrigins& operator=(const ByteOrigins&) = delete;

  // Forgets every byte: a new load begins.
  void Clear();

  // Notes the `count` bytes at `address` (below 16 MB, the reach of a slot address)
  // as given by `line` (0 when the file has no lines) of file `file` (LoadedFiles).
  // False, noting nothing more, when one of them already has another value:
  // DisagreeingAddress, EarlierLine and EarlierFile then say where, and which line
  // of which file gave the other value.
  bool Claim(uint32_t address, const uint8_t* data, uint32_t count, uint32_t line,
             uint32_t file = 0);

  uint32_t DisagreeingAddress() const { return disagreeingAddress_; }
  uint32_t EarlierLine() const { return earlierLine_; }
  uint32_t EarlierFile() const { return earlierFile_; }

 private:
  // 4 KiB of the address space; filled only where the file has data. Small blocks
  // keep a load of a few scattered records from clearing megabytes.
  struct Block;
  static constexpr uint32_t kBlockBytes = 0x1000;
  static constexpr uint32_t kBlocks = 0x1000000 / kBlockBytes;
  // A download loads its files several times (check, count, program, verify):
  // blocks a load used wait here for the next one instead of going back to the heap.
  static constexpr size_t kSpareBlocks = 32;

  std::unique_ptr<Block> TakeBlock();

  std::array<std::unique_ptr<Block>, kBlocks> blocks_;
  // The blocks in use, so that Clear need not visit the whole address space.
  std::vector<uint32_t> filled_;
  std::vector<std::unique_ptr<Block>> spare_;
  uint32_t disagreeingAddress_ = 0;
  uint32_t earlierLine_ = 0;
  uint32_t earlierFile_ = 0;
};

}  // namespace tolvik
