#pragma once
#include <cstddef>
#include <string>

namespace tolvik {

// Standard input as the source of a firmware file (FILE `-`).

// True when standard input is a terminal: no firmware is typed in, and a read would
// wait for a person who does not know it waits.
bool StandardInputIsTerminal();

// What a read of standard input came to.
enum class StandardInputRead {
  kRead,      // `bytes` holds all of it
  kTooLarge,  // more than the caller's limit: `bytes` holds the first maxBytes + 1
  kFailed,    // a read failed: `error` says why
};

// Reads standard input to its end, byte for byte (no line-end translation), into
// `bytes`, but never more than `maxBytes` + 1 of them.
StandardInputRead ReadStandardInput(size_t maxBytes, std::string& bytes, std::string& error);

}  // namespace tolvik
