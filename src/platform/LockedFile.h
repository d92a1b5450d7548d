#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tolvik {

// A small file that several processes of a production line take turns on (the
// stamp's counter or list): held under an exclusive lock while it is read and
// replaced, so two of them never read the same contents to act on. The lock is the
// system's own (flock on Linux, LockFileEx on Windows), given up by the system when
// a process dies, so a killed station never leaves the file locked.
class LockedFile {
 public:
  // Opens `path` for reading and writing and waits up to `waitMs` (real time) for
  // its lock. nullopt with `error` when it cannot be opened for writing, is
  // read-only (no write permission for anyone, or the read-only attribute), is no
  // regular file, or stays locked by another process that long.
  static std::optional<LockedFile> Lock(const std::string& path, uint32_t waitMs,
                                        std::string& error);
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&&) = delete;
  LockedFile(const LockedFile&) = delete;
  ~LockedFile();

  // The whole contents as they are under the lock; false with `error`.
  bool Read(std::string& text, std::string& error);
  // `text` as the file's new contents, on the disk before this returns true: on
  // Linux a temporary file beside it (its mode taken over), flushed, renamed over
  // it and the folder flushed, so a power cut leaves the old contents or the new,
  // never a mixture; on Windows rewritten in place and flushed. Once only per lock.
  bool Replace(const std::string& text, std::string& error);

  struct Parts;

 private:
  explicit LockedFile(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace tolvik
