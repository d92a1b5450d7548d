#include "image/ByteOrigins.h"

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
  for (auto& block : blocks_) block.reset();
}

bool ByteOrigins::Claim(uint32_t address, const uint8_t* data, uint32_t count, uint32_t line,
                        uint32_t file) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t here = address + i;
    std::unique_ptr<Block>& block = blocks_[(here / kBlockBytes) % kBlocks];
    if (!block) block = std::make_unique<Block>();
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
