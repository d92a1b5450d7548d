// A shared file under flock on Linux; new contents go in by rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/Format.h"
#include "platform/LockedFile.h"
#include "platform/SaveFile.h"
#include "platform/WriteAllPosix.h"

namespace tolvik {

namespace {

// Often enough that a waiting station follows the one before it at once by a
// person's measure; each try is one system call.
constexpr auto kLockRetry = std::chrono::milliseconds(20);

std::string Failed(const char* what, const std::string& path, int number) {
  return Format("cannot %s \"%s\": %s", what, path.c_str(), std::strerror(number));
}

}  // namespace

struct LockedFile::Parts {
  std::string path;
  std::string target;  // the file itself, its symbolic links followed
  int fd = -1;
  bool replaced = false;
  ~Parts() {
    if (fd >= 0) ::close(fd);
  }
};

LockedFile::LockedFile(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
LockedFile::LockedFile(LockedFile&& other) noexcept = default;
LockedFile::~LockedFile() = default;

std::optional<LockedFile> LockedFile::Lock(const std::string& path, uint32_t waitMs,
                                           std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    auto parts = std::make_unique<Parts>();
    parts->path = path;
    parts->target = FollowLinks(path);
    if (parts->target.empty()) {
      error = Format("cannot follow the links of \"%s\"", path.c_str());
      return std::nullopt;
    }
    // Non-blocking open: a FIFO in the file's place refuses instead of hanging.
    parts->fd = ::open(parts->target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (parts->fd < 0) {
      error = Failed("open for writing", path, errno);
      return std::nullopt;
    }
    struct stat held {};
    if (::fstat(parts->fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      error = Format("\"%s\" is not a regular file", path.c_str());
      return std::nullopt;
    }
    // Made read-only to keep it as it is: that holds for root too, whom the open
    // itself would not stop.
    if ((held.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      error = Format("\"%s\" is read-only", path.c_str());
      return std::nullopt;
    }
    if (::flock(parts->fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        error = Failed("lock", path, errno);
        return std::nullopt;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        error =
            Format("\"%s\" stayed locked by another process for %u s", path.c_str(), waitMs / 1000);
        return std::nullopt;
      }
      std::this_thread::sleep_for(kLockRetry);
      continue;
    }
    // The one before us may have renamed new contents over the file while we
    // waited: our lock is then on contents nobody reads any more.
    struct stat now {};
    if (::stat(parts->target.c_str(), &now) == 0 && now.st_dev == held.st_dev &&
        now.st_ino == held.st_ino) {
      return LockedFile(std::move(parts));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error = Format("\"%s\" kept changing for %u s", path.c_str(), waitMs / 1000);
      return std::nullopt;
    }
  }
}

bool LockedFile::Read(std::string& text, std::string& error) {
  text.clear();
  if (::lseek(parts_->fd, 0, SEEK_SET) < 0) {
    error = Failed("read", parts_->path, errno);
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(parts_->fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Failed("read", parts_->path, errno);
      return false;
    }
    if (n == 0) return true;
    text.append(buffer, static_cast<size_t>(n));
  }
}

bool LockedFile::Replace(const std::string& text, std::string& error) {
  if (parts_->replaced) {
    error = Format("\"%s\" was already replaced under this lock", parts_->path.c_str());
    return false;
  }
  const std::string& target = parts_->target;
  struct stat old {};
  if (::fstat(parts_->fd, &old) != 0) {
    error = Failed("read the mode of", parts_->path, errno);
    return false;
  }
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Failed("write a new copy beside", parts_->path, errno);
    return false;
  }
  int failure = 0;
  const char* step = "write";
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    failure = errno;
    step = "give the mode of";
  } else if (!WriteAllToFd(fd, text)) {
    failure = errno;
  } else if (::fsync(fd) != 0) {
    failure = errno;
    step = "flush to disk";
  }
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
    failure = errno;
    step = "rename over";
  }
  if (failure != 0) {
    ::unlink(temporary.c_str());
    error = Failed(step, parts_->path, failure);
    return false;
  }
  parts_->replaced = true;
  // The rename is on the disk only once the folder is.
  std::string folder = std::filesystem::path(target).parent_path().string();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) {
    const int number = errno;
    if (dir >= 0) ::close(dir);
    error = Failed("flush to disk the folder of", parts_->path, number);
    return false;
  }
  ::close(dir);
  return true;
}

}  // namespace tolvik
