// A station's worker processes on Linux: posix_spawn with pipes, a process group of
// its own, poll() for the station's wait.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Format.h"
#include "platform/SignalRelay.h"
#include "platform/StationParent.h"
#include "platform/StopRequest.h"
#include "platform/WorkerProcess.h"

// The station's own environment, copied into each worker's after the station entry.
extern char** environ;

namespace tolvik {

namespace {

// A pipe whose ends are not inherited by later children.
bool MakePipe(int ends[2]) { return ::pipe2(ends, O_CLOEXEC) == 0; }

// Leaves `fd` at -1 so a second call does nothing; OutClosed, ErrClosed and WaitForNews all read
// -1 as a closed pipe.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Drains without blocking: Start makes the read ends O_NONBLOCK, so the loop takes 4096-byte
// chunks until EAGAIN says the pipe is empty for now. For example, 10000 waiting bytes arrive as
// 4096, 4096 and 1808, then EAGAIN returns. A read of 0 (the worker closed its end) or any other
// error closes our end for good.
void ReadInto(int& fd, std::string& text) {
  if (fd < 0) return;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    CloseFd(fd);  // the end of the pipe, or a pipe that cannot be read any more
    return;
  }
}

}  // namespace

// -1 marks a closed descriptor or no process. `collected` turns true once Wait has reaped `pid`,
// and from then on Signal and the destructor leave the pid alone.
struct WorkerProcess::Parts {
  pid_t pid = -1;
  int out = -1;
  int err = -1;
  int in = -1;
  bool collected = false;
  int endSignal = 0;
};

std::optional<WorkerProcess> WorkerProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  std::string& error) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int in[2] = {-1, -1};
  // Whichever pipe failed, every end made so far is closed; ends never made are still -1, and
  // CloseFd skips them.
  if (!MakePipe(out) || !MakePipe(err) || !MakePipe(in)) {
    error = Format("cannot make a pipe: %s", std::strerror(errno));
    for (int* ends : {out, err, in}) {
      CloseFd(ends[0]);
      CloseFd(ends[1]);
    }
    return std::nullopt;
  }
  // In the child these dup2 copies become descriptors 0, 1 and 2. The originals carry O_CLOEXEC,
  // so they close at exec while the copies stay open.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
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
  // Each of these settings takes effect only with its flag set below. A process group of 0 means a
  // new group whose id is the child's pid.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // posix_spawn wants writable char pointers, so the arguments are copied. Neither vector grows
  // after its pointers are taken, so the pointers stay valid through the call.
  std::vector<std::string> argvStrings = arguments;
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  // The worker learns who its station is (FollowStationParent).
  std::vector<std::string> envStrings = {std::string(kStationVariable) + "=" +
                                         std::to_string(::getpid())};
  // The station entry goes ahead of the inherited entries.
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child's ends are closed here whether or not the spawn worked. If the station kept the
  // write ends, reading out and err would never see the pipe's end.
  CloseFd(out[1]);
  CloseFd(err[1]);
  CloseFd(in[0]);
  if (spawned != 0) {
    error = Format("cannot start \"%s\": %s", program.c_str(), std::strerror(spawned));
    CloseFd(out[0]);
    CloseFd(err[0]);
    CloseFd(in[1]);
    return std::nullopt;
  }
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, O_NONBLOCK);
  auto parts = std::make_unique<Parts>();
  parts->pid = pid;
  parts->out = out[0];
  parts->err = err[0];
  parts->in = in[1];
  return WorkerProcess(std::move(parts));
}

WorkerProcess::WorkerProcess(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

WorkerProcess::WorkerProcess(WorkerProcess&& other) noexcept = default;

// The pipes close first, then a worker not yet collected gets SIGKILL. Wait therefore never blocks
// on a worker still running.
WorkerProcess::~WorkerProcess() {
  if (!parts_) return;
  CloseFd(parts_->out);
  CloseFd(parts_->err);
  CloseFd(parts_->in);
  if (parts_->pid > 0 && !parts_->collected) {
    ::kill(parts_->pid, SIGKILL);
    Wait();
  }
}

void WorkerProcess::ReadOut(std::string& text) { ReadInto(parts_->out, text); }
void WorkerProcess::ReadErr(std::string& text) { ReadInto(parts_->err, text); }
bool WorkerProcess::OutClosed() const { return parts_->out < 0; }
bool WorkerProcess::ErrClosed() const { return parts_->err < 0; }

// Once the input end is closed, the result is false without a write.
bool WorkerProcess::Tell(const std::string& line) const {
  if (parts_->in < 0) return false;
  // A line is far shorter than a pipe holds: the write does not wait on the worker.
  // A worker gone makes it fail with EPIPE (SIGPIPE is ignored, ProgramStart.h).
  const std::string whole = line + "\n";
  size_t done = 0;
  while (done < whole.size()) {
    const ssize_t n = ::write(parts_->in, whole.data() + done, whole.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 or any error other than EINTR reports the worker as no longer reading.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void WorkerProcess::Signal(int signal) const {
  if (parts_->pid > 0 && !parts_->collected) ::kill(parts_->pid, signal);
}

int WorkerProcess::EndSignal() const { return parts_->endSignal; }

// waitpid is retried after EINTR; any other failure is reported as a SIGKILL ending.
int WorkerProcess::Wait() {
  int status = 0;
  while (::waitpid(parts_->pid, &status, 0) < 0) {
    if (errno != EINTR) {
      parts_->collected = true;
      parts_->endSignal = SIGKILL;
      return ExitStatusForSignal(SIGKILL);
    }
  }
  parts_->collected = true;
  // A worker ended by SIGTERM (15) records 15 and returns ExitStatusForSignal(15), which the
  // header gives as 128 + 15 = 143.
  if (WIFSIGNALED(status)) {
    parts_->endSignal = WTERMSIG(status);
    return ExitStatusForSignal(parts_->endSignal);
  }
  // A worker that exits with 3 returns 3 and leaves endSignal at 0.
  return WEXITSTATUS(status);
}

// The set is rebuilt on each call, so closed pipes drop out. poll with -1 waits without a time
// limit. It returns on readable data and also on POLLHUP, which poll reports without being asked,
// so a pipe's end wakes it too. EINTR restarts the wait.
bool WorkerProcess::WaitForNews(const std::vector<WorkerProcess*>& workers,
                                const SignalRelay& relay) {
  std::vector<pollfd> fds;
  for (const WorkerProcess* worker : workers) {
    if (worker->parts_->out >= 0) fds.push_back({worker->parts_->out, POLLIN, 0});
    if (worker->parts_->err >= 0) fds.push_back({worker->parts_->err, POLLIN, 0});
  }
  if (relay.Fd() >= 0) fds.push_back({relay.Fd(), POLLIN, 0});
  for (;;) {
    if (::poll(fds.data(), fds.size(), -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace tolvik
