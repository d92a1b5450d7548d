#include "image/ByteOrigins.h"

#include <utility>

namespace tolvik {

struct ByteOrigins::Block {
  std::array<uint8_t, kBlockBytes> value{};
  // The line that gave the byte, plus 1; 0 while no record has given one.
  std::array<uint32_t, kBlockBytes> lineAfter{};
  // The file that gave it (LoadedFiles).
  std::array<uint16_t, kBlockBytes> file{};
};

ByteOrigins::ByteOrigins() = default;
ByteOrigins::~ByteOrigins() = default;

void ByteOrigins::Clear() {
  for (const uint32_t index : filled_) {
    if (spare_.size() < kSpareBlocks) spare_.push_back(std::move(blocks_[index]));
    blocks_[index].reset();
  }
  filled_.clear();
}

std::unique_ptr<ByteOrigins::Block> ByteOrigins::TakeBlock() {
  if (spare_.empty()) return std::make_unique<Block>();
  std::unique_ptr<Block> block = std::move(spare_.back());
  spare_.pop_back();
  // Only lineAfter says whether a byte was given: the other arrays are written
  // before they are read again.
  block->lineAfter.fill(0);
  return block;
}

bool ByteOrigins::Claim(uint32_t address, const uint8_t* data, uint32_t count, uint32_t line,
                        uint32_t file) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t here = address + i;
    const uint32_t index = (here / kBlockBytes) % kBlocks;
    std::unique_ptr<Block>& block = blocks_[index];
    if (!block) {
      block = TakeBlock();
      filled_.push_back(index);
    }
    const uint32_t offset = here % kBlockBytes;
    const uint32_t earlier = block->lineAfter[offset];
    if (earlier != 0 && block->value[offset] != data[i]) {
      disagreeingAddress_ = here;
      earlierLine_ = earlier - 1;
      earlierFile_ = block->file[offset];
      return false;
    }
    if (earlier == 0) {
      block->value[offset] = data[i];
      block->lineAfter[offset] = line + 1;
      block->file[offset] = static_cast<uint16_t>(file);
    }
  }
  return true;
}

}  // namespace tolvik
