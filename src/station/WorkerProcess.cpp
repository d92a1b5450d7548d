/*
 * Starts a worker with posix_spawn and owns it until it is collected. Start makes two pipes, sets
 * up the child's descriptors and signals, closes the station's copies of the write ends and hands
 * the nonblocking read ends to the object. ReadOut and ReadErr drain them until end of file, and
 * Wait reaps the child into a shell-style status.
 */
#include "station/WorkerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Format.h"

extern char** environ;

namespace tolvik {

namespace {

// Added to a signal number as a shell does: a worker ended by SIGTERM (15) reports 143.
constexpr int kSignalExitBase = 128;

// A pipe whose ends are not inherited by later children.
bool MakePipe(int ends[2]) { return ::pipe2(ends, O_CLOEXEC) == 0; }

// Resets fd to -1, so closing twice, or closing an end never opened, does nothing.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::optional<WorkerProcess> WorkerProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& environment,
                                                  std::string& error) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // When the second pipe fails, the first one's ends are closed; err's ends are still -1 then.
  if (!MakePipe(out) || !MakePipe(err)) {
    error = Format("cannot make a pipe: %s", std::strerror(errno));
    CloseFd(out[0]);
    CloseFd(out[1]);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own: the terminal's Ctrl-C goes to the station only. The
  // signals the station catches start out at their defaults in the worker.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Group 0 puts the child in a new group whose id is its own pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // posix_spawn takes non-const char pointers, so the strings are copied here and stay alive until
  // it returns.
  std::vector<std::string> argvStrings = arguments;
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = environment;
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The station must drop its write ends, or its reads would never see the end of the pipe after
  // the worker exits.
  CloseFd(out[1]);
  CloseFd(err[1]);
  if (spawned != 0) {
    error = Format("cannot start \"%s\": %s", program.c_str(), std::strerror(spawned));
    CloseFd(out[0]);
    CloseFd(err[0]);
    return std::nullopt;
  }
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, O_NONBLOCK);
  return WorkerProcess(pid, out[0], err[0]);
}

WorkerProcess::WorkerProcess(WorkerProcess&& other) noexcept
    : pid_(other.pid_), out_(other.out_), err_(other.err_), collected_(other.collected_) {
  other.pid_ = -1;
  other.out_ = -1;
  other.err_ = -1;
  other.collected_ = true;
}

// A moved-from object has pid -1 and counts as collected, so it does nothing here.
WorkerProcess::~WorkerProcess() {
  CloseFd(out_);
  CloseFd(err_);
  if (pid_ > 0 && !collected_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

void WorkerProcess::ReadInto(int& fd, std::string& text) {
  if (fd < 0) return;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // The read ends are nonblocking, so an empty pipe ends the drain here without closing it.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    CloseFd(fd);  // the end of the pipe, or a pipe that cannot be read any more
    return;
  }
}

void WorkerProcess::Signal(int signal) const {
  if (pid_ > 0 && !collected_) ::kill(pid_, signal);
}

int WorkerProcess::Wait() {
  int status = 0;
  // Retries when a signal interrupts the wait; any other failure, such as no child to collect, is
  // reported as a kill: 137.
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) {
      collected_ = true;
      endSignal_ = SIGKILL;
      return kSignalExitBase + SIGKILL;
    }
  }
  collected_ = true;
  if (WIFSIGNALED(status)) {
    endSignal_ = WTERMSIG(status);
    return kSignalExitBase + endSignal_;
  }
  // A normal exit with code 3 returns 3 and leaves endSignal_ at 0.
  return WEXITSTATUS(status);
}

}  // namespace tolvik
