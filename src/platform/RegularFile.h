#pragma once
#include <cstddef>
#include <string>

namespace tolvik {

// What a read of a user-named file came to. Anything but a regular file is refused
// before a single byte is read: a FIFO without a writer would block, a device such as
// /dev/zero never ends, and a directory has no bytes to give.
enum class FileReadResult {
  kRead,        // `bytes` holds the whole file
  kMissing,     // no such file
  kNotRegular,  // a directory, FIFO, device or socket
  kTooLarge,    // larger than the caller's limit; nothing was read
  kFailed,      // could not be opened or read (access, I/O error)
};

// Reads the whole of `path` into `bytes` when it is a regular file of at most
// `maxBytes`. The open itself cannot block (on Linux it is non-blocking), and the type
// is checked on the open file, so a file swapped for a FIFO after a check is still
// refused.
FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes);

// Checks without reading: kRead when `path` names a regular file of at most `maxBytes`.
FileReadResult CheckRegularFile(const std::string& path, size_t maxBytes);

// Reads the first `count` bytes of `path` (fewer when the file is shorter) into
// `head`, under the same guard, whatever the file's size.
FileReadResult ReadRegularFileHead(const std::string& path, size_t count, std::string& head);

// Why the last open or read of this thread that ended in kMissing or kFailed
// failed, in the system's words ("No such file or directory", "Permission
// denied"); empty when the last one did not fail so.
std::string LastFileReadCause();

// A plain English reason for a refused read, naming the path; empty for kRead.
std::string DescribeFileRead(FileReadResult result, const std::string& path, size_t maxBytes);

}  // namespace tolvik
