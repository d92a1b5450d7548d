#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "binary/TolvikProcess.h"

// The real tolvik on a pseudo-terminal, as a person at one runs it: stdout and
// stderr both on the terminal, a width of its own that the test may change part
// way, and signals as the keyboard sends them.
namespace tolvik::binary_testing {

struct PtyOutcome {
  std::string screen;  // every byte the terminal received
  int status = -1;     // raw wait status
};

// Starts `args` on a terminal `columns` wide with `environment` (NAME=VALUE) set on
// top of this process's. `watch` sees the screen as it grows, the terminal's master
// side and the process id, and returns true once it has done what it wanted. With
// `stdoutFile` standard output goes there instead (`> /dev/full` typed at the
// terminal), standard error stays on the terminal. The terminal is `lines` high.
inline PtyOutcome RunOnTerminal(
    const std::vector<std::string>& args, int columns,
    const std::vector<std::string>& environment = {},
    const std::function<bool(const std::string& screen, int master, pid_t pid)>& watch = {},
    const std::string& stdoutFile = {}, int lines = 24) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(lines);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    unsetenv("COLUMNS");
    if (!stdoutFile.empty()) {
      const int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(127);
      dup2(out, STDOUT_FILENO);
      close(out);
    }
    for (const std::string& entry : environment) {
      const size_t equals = entry.find('=');
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    std::vector<std::string> all{TolvikPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  PtyOutcome run;
  if (pid < 0) return run;
  bool watching = static_cast<bool>(watch);
  char buffer[4096];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) == 0) {
      if (watching) watching = !watch(run.screen, master, pid);
      continue;
    }
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.screen.append(buffer, static_cast<size_t>(got));
      if (watching) watching = !watch(run.screen, master, pid);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed the terminal
    }
  }
  close(master);
  waitpid(pid, &run.status, 0);
  return run;
}

// Makes the terminal `columns` wide, as a window resized by its user: the program
// gets SIGWINCH.
inline void ResizeTerminal(int master, int columns) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  ioctl(master, TIOCSWINSZ, &size);
}

}  // namespace tolvik::binary_testing
