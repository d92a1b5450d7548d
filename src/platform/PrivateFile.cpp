/*
 * Creates the backing file of PrivateFile, with one helper per system chosen by _WIN32: it makes a
 * new file in the temporary directory, writes all the bytes, and gives back its path or an error.
 * The constructor keeps the path only on success, and the destructor removes the file only when a
 * path is held, so an empty path means there is nothing to remove.
 */
#include "platform/PrivateFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tolvik {
namespace {

#ifdef _WIN32
// %TEMP% lies in the user's own profile, which other users cannot read; the file
// is made new (CREATE_NEW), so a name someone else placed there is never used.
bool CreateWithBytes(const std::string& bytes, std::string& path, std::string& error) {
  char directory[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof directory, directory);
  // GetTempPathA returns the length without the terminator, or the size it would need when the
  // buffer is too small; 0 and anything over MAX_PATH are both refused.
  if (length == 0 || length > MAX_PATH) {
    error = "no temporary directory";
    return false;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // Adding the attempt number to the tick count gives each retry another name; after 100 taken
    // names the call gives up.
    const std::string candidate = std::string(directory) + "tolvik-" +
                                  std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount() + attempt) + ".bin";
    HANDLE file = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      error = "cannot create a temporary file in " + std::string(directory);
      return false;
    }
    size_t done = 0;
    bool written = true;
    while (done < bytes.size() && written) {
      DWORD wrote = 0;
      // Pieces of at most 1 MiB (1 << 20) fit a DWORD; a call that writes nothing ends the loop as
      // a failure.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
      written = WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) && wrote > 0;
      done += wrote;
    }
    CloseHandle(file);
    if (!written) {
      DeleteFileA(candidate.c_str());
      error = "cannot write the temporary file " + candidate;
      return false;
    }
    path = candidate;
    return true;
  }
  error = "cannot create a temporary file in " + std::string(directory);
  return false;
}

void Remove(const std::string& path) { DeleteFileA(path.c_str()); }
#else
bool CreateWithBytes(const std::string& bytes, std::string& path, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset and /tmp is used; mkstemp replaces the six X with a unique
  // suffix.
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvik-XXXXXX";
  // mkstemp makes the file new, readable and writable by its owner alone (0600).
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = "cannot create a temporary file: " + std::string(std::strerror(errno));
    return false;
  }
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is taken as a failure too, so the loop cannot spin; the partly written
    // file is closed and removed.
    if (n <= 0) {
      error = "cannot write the temporary file " + name + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(name.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    error = "cannot write the temporary file " + name + ": " + std::strerror(errno);
    ::unlink(name.c_str());
    return false;
  }
  path = name;
  return true;
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }
#endif

}  // namespace

PrivateFile::PrivateFile(const std::string& bytes, std::string& error) {
  if (!CreateWithBytes(bytes, path_, error)) path_.clear();
}

PrivateFile::~PrivateFile() {
  if (!path_.empty()) Remove(path_);
}

}  // namespace tolvik
