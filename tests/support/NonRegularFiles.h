#pragma once
// Paths that name something other than a regular file, as a user may pick one by
// mistake: a pipe nobody writes into (an open that waited for a writer would never
// return) and a device that never ends. Every reader of a user's file refuses both.
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tolvik::testing {

class NonRegularFiles {
 public:
  // The pipe is made in `directory` on Linux; Windows keeps its pipes in \\.\pipe\.
  explicit NonRegularFiles(const std::string& directory) {
#ifdef _WIN32
    (void)directory;
    std::random_device seed;
    pipe_ = "\\\\.\\pipe\\tolvik-test-" + std::to_string(seed());
    // The server ends stay open and never write; each open of the path connects to
    // one of them, so a test may open the pipe as often as it has ends.
    made_ = true;
    for (HANDLE& server : servers_) {
      server = CreateNamedPipeA(pipe_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
      made_ = made_ && server != INVALID_HANDLE_VALUE;
    }
#else
    pipe_ = directory + "/fifo";
    made_ = ::mkfifo(pipe_.c_str(), 0600) == 0;
#endif
  }
  ~NonRegularFiles() {
#ifdef _WIN32
    for (HANDLE server : servers_) {
      if (server != INVALID_HANDLE_VALUE) CloseHandle(server);
    }
#else
    if (made_) ::unlink(pipe_.c_str());
#endif
  }
  NonRegularFiles(const NonRegularFiles&) = delete;
  NonRegularFiles& operator=(const NonRegularFiles&) = delete;

  bool Made() const { return made_; }
  const std::string& Pipe() const { return pipe_; }
#ifdef _WIN32
  static std::string Device() { return "NUL"; }
#else
  static std::string Device() { return "/dev/zero"; }
#endif
  // Both, for a table of cases.
  std::vector<std::string> Paths() const { return {pipe_, Device()}; }

 private:
  std::string pipe_;
  bool made_ = false;
#ifdef _WIN32
  HANDLE servers_[8] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                        INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                        INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
#endif
};

}  // namespace tolvik::testing
