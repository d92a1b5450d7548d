// Standard input as a firmware source on Windows: a console told by its console
// mode, the bytes read in binary mode, so a 0x1A or a CR LF reaches the reader as it is.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/StandardInput.h"

namespace tolvik {
namespace {

constexpr unsigned kStdinChunkBytes = 64 * 1024;
constexpr int kStandardInput = 0;

}  // namespace

// Only a console takes typing. _isatty counts every character device, the NUL
// device too, and `tolvik flash - < NUL` would then be refused as typed text.
bool StandardInputIsTerminal() {
  const HANDLE in = reinterpret_cast<HANDLE>(_get_osfhandle(kStandardInput));
  DWORD mode = 0;
  return in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode) != 0;
}

StandardInputRead ReadStandardInput(size_t maxBytes, std::string& bytes, std::string& error) {
  _setmode(kStandardInput, _O_BINARY);
  bytes.clear();
  char chunk[kStdinChunkBytes];
  for (;;) {
    const int n = _read(kStandardInput, chunk, kStdinChunkBytes);
    if (n < 0) {
      error = std::strerror(errno);
      return StandardInputRead::kFailed;
    }
    if (n == 0) return StandardInputRead::kRead;
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes + 1);
      return StandardInputRead::kTooLarge;
    }
  }
}

}  // namespace tolvik
