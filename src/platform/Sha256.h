#pragma once
#include <cstddef>
#include <string>

namespace tolvik {

// SHA-256 of `length` bytes as 64 lower-case hexadecimal digits, for the board
// log's fingerprint of the file each board got. The hash is libgcrypt's.
std::string Sha256Hex(const void* data, size_t length);

// The SHA-256 of a whole regular file; returns 0 when the file cannot be read or is
// larger than any firmware file the loads accept.
int FileSha256(const std::string& path, std::string& hexDigest);

}  // namespace tolvik
