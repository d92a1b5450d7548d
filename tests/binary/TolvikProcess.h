#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the real tolvik program as a script or a shell does: its own process, its
// output through pipes, signals from outside.
namespace tolvik::binary_testing {

inline std::string TolvikPath() { return TOLVIK_BINARY; }
inline std::string Example(const char* name) {
  return std::string(TOLVIK_EXAMPLES_DIR) + "/" + name;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A tolvik process with its stdout on a pipe the test reads; stderr goes to a file.
class TolvikProcess {
 public:
  TolvikProcess(const std::vector<std::string>& args, const std::string& errFile) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      if (std::FILE* err = std::fopen(errFile.c_str(), "w")) dup2(fileno(err), STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<std::string> all{TolvikPath()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& arg : all) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~TolvikProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseOutput();
  }
  TolvikProcess(const TolvikProcess&) = delete;
  TolvikProcess& operator=(const TolvikProcess&) = delete;

  bool Started() const { return pid_ > 0 && out_ >= 0; }
  pid_t Pid() const { return pid_; }

  // Reads stdout until a line containing `text` has arrived (true), or the pipe
  // ends or `seconds` pass (false). Everything read so far is kept in Output().
  bool ReadUntil(const std::string& text, double seconds) {
    const double deadline = Now() + seconds;
    while (!LineWith(text)) {
      if (!ReadSome(deadline)) return LineWith(text);
    }
    return true;
  }
  // Reads stdout to its end, or for `seconds` at most.
  void ReadToEnd(double seconds) {
    const double deadline = Now() + seconds;
    while (ReadSome(deadline)) {
    }
  }
  // Closes the test's end of stdout, as `| head -1` does after its line.
  void CloseOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }
  const std::string& Output() const { return output_; }

  // The raw wait status once the process has ended; -1 when it has not ended
  // within `seconds` (it is then killed).
  int Wait(double seconds) {
    const double deadline = Now() + seconds;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        waited_ = true;
        return -1;
      }
      usleep(5000);
    }
    waited_ = true;
    return status;
  }

 private:
  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // False once the pipe has ended or the deadline has passed.
  bool ReadSome(double deadline) {
    const double left = deadline - Now();
    if (left <= 0) return false;
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left * 1000) + 1) <= 0) return Now() < deadline;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<size_t>(got));
    return true;
  }
  bool LineWith(const std::string& text) const {
    const size_t at = output_.find(text);
    return at != std::string::npos && output_.find('\n', at) != std::string::npos;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool waited_ = false;
  std::string output_;
};

}  // namespace tolvik::binary_testing
