#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvik {

// SHA-256 (FIPS 180-4), for the board log's fingerprint of the file each board got.
class Sha256 {
 public:
  Sha256();
  void Update(const uint8_t* data, size_t length);
  // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> buffer_{};
  size_t buffered_ = 0;
  uint64_t totalBytes_ = 0;
};

// The SHA-256 of a whole file as hexadecimal digits; returns 0 when the file cannot
// be read.
int FileSha256(const std::string& path, std::string& hexDigest);

}  // namespace tolvik
