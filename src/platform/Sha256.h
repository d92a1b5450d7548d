#pragma once
#include <cstddef>
#include <string>

namespace tolvik {

// SHA-256 of `length` bytes as 64 lower-case hexadecimal digits, for the board
// log's fingerprint of the file each board got. The hash is libgcrypt's.
std::string Sha256Hex(const void* data, size_t length);

}  // namespace tolvik
