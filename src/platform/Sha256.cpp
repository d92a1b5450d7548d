// SHA-256 through libgcrypt: one call for a buffer.
#include "platform/Sha256.h"

#include <gcrypt.h>

#include <array>
#include <cstdio>
#include <mutex>

#include "platform/RegularFile.h"

namespace tolvik {

namespace {

constexpr size_t kDigestBytes = 32;
// Firmware files are at most 16 MiB; a file larger than this is no firmware a
// board was flashed with, and is not read into memory to be hashed.
constexpr size_t kMostHashedBytes = 64 * 1024 * 1024;

// libgcrypt wants its version checked once before the first use; the program keeps
// no secrets, so no secure memory is set aside for it.
void InitialiseLibgcrypt() {
  static std::once_flag once;
  std::call_once(once, [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

}  // namespace

std::string Sha256Hex(const void* data, size_t length) {
  InitialiseLibgcrypt();
  std::array<unsigned char, kDigestBytes> digest{};
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), data, length);
  std::string hex;
  for (unsigned char byte : digest) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", byte);
    hex += text;
  }
  return hex;
}

int FileSha256(const std::string& path, std::string& hexDigest) {
  std::string bytes;
  if (ReadRegularFile(path, kMostHashedBytes, bytes) != FileReadResult::kRead) return 0;
  hexDigest = Sha256Hex(bytes.data(), bytes.size());
  return 1;
}

}  // namespace tolvik
