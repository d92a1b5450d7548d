// SHA-256 through libgcrypt: one call for a buffer.
#include "platform/Sha256.h"

#include <gcrypt.h>

#include <array>
#include <cstdio>
#include <mutex>

namespace tolvik {

namespace {

constexpr size_t kDigestBytes = 32;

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

}  // namespace tolvik
