#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tolvik::testing {

// Permission checks mean nothing to root, and these tests often run as root. They
// then act as this unprivileged user in a child process; run as anyone else they act
// as themselves, and the mode bits bite.
inline constexpr uid_t kOtherUserId = 65534;  // nobody
inline constexpr gid_t kOtherGroupId = 65534;

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Lets the acting user write `path` (a file or directory) or not: by owner when the
// test runs as root, by mode bits otherwise.
inline void LetActingUserWrite(const std::string& path, bool mayWrite) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  const bool directory = S_ISDIR(info.st_mode);
  if (RunningAsRoot()) {
    [[maybe_unused]] int ignored =
        ::chown(path.c_str(), mayWrite ? kOtherUserId : 0, mayWrite ? kOtherGroupId : 0);
    ::chmod(path.c_str(), directory ? 0755 : 0644);
  } else {
    ::chmod(path.c_str(), directory ? (mayWrite ? 0755 : 0555) : (mayWrite ? 0644 : 0444));
  }
}

// Runs `act` as the acting user and returns what it returned. As root it runs in a
// forked child that gives up root first, and the text comes back through a pipe.
inline std::string AsActingUser(const std::function<std::string()>& act) {
  if (!RunningAsRoot()) return act();
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string result;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroupId) != 0 ||
        ::setuid(kOtherUserId) != 0) {
      result = "could not become the other user";
    } else {
      result = act();
    }
    [[maybe_unused]] ssize_t ignored = ::write(fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) result += " (the child did not end normally)";
  return result;
}

}  // namespace tolvik::testing
