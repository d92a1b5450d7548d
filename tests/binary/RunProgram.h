#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tolvik::e2e {

struct ProgramOutcome {
  int status = -1;  // exit code, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// How the program is started, beyond its arguments.
struct ProgramSetting {
  // NAME=VALUE each, on top of (or in place of) this process's environment.
  std::vector<std::string> environment;
  // Names taken out of the environment.
  std::vector<std::string> unset;
  // Standard input: this file, or else /dev/null.
  std::string stdinFile;
  // Standard input: a pipe these bytes are written into, then closed (as `cat FILE |`).
  std::optional<std::string> stdinPipe;
  // Standard output goes to this file (e.g. /dev/full) instead of the pipe.
  std::string stdoutFile;
};

inline std::vector<std::string> EnvironmentWith(const ProgramSetting& setting) {
  std::vector<std::string> result;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& gone : setting.unset) replaced = replaced || gone == name;
    for (const std::string& set : setting.environment) {
      replaced = replaced || set.substr(0, set.find('=')) == name;
    }
    if (!replaced) result.push_back(entry);
  }
  result.insert(result.end(), setting.environment.begin(), setting.environment.end());
  return result;
}

// Runs the built `tolvik` as a process of its own, as a shell would, with stdout
// and stderr captured. `watch` sees stdout as it grows and gets the process id, so
// a test can signal the program part way (it returns true once done with it).
inline ProgramOutcome RunProgram(
    const std::vector<std::string>& args,
    const std::function<bool(const std::string& out, pid_t pid)>& watch = {},
    const ProgramSetting& setting = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int in[2] = {-1, -1};
  if (setting.stdinPipe) {
    if (pipe(in) != 0) return {};
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
  } else {
    const std::string input = setting.stdinFile.empty() ? "/dev/null" : setting.stdinFile;
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  }
  if (setting.stdoutFile.empty()) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, setting.stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::vector<std::string> all = {TOLVIK_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = EnvironmentWith(setting);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, TOLVIK_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  // The bytes go in beside the reading of the output, so neither side waits on a
  // full pipe; a program that stops reading early makes the write fail, not the test.
  std::thread feeder;
  if (setting.stdinPipe) {
    close(in[0]);
    feeder = std::thread([fd = in[1], &bytes = *setting.stdinPipe] {
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      close(fd);
    });
  }
  ProgramOutcome outcome;
  if (spawned != 0) {
    if (feeder.joinable()) feeder.join();
    return outcome;
  }
  bool watching = static_cast<bool>(watch);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&outcome.out, &outcome.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[k].fd, chunk, sizeof chunk);
      if (got <= 0) {
        close(fds[k].fd);
        fds[k].fd = -1;
        --open;
        continue;
      }
      texts[k]->append(chunk, static_cast<size_t>(got));
      if (k == 0 && watching) watching = !watch(outcome.out, pid);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (feeder.joinable()) feeder.join();
  outcome.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return outcome;
}

}  // namespace tolvik::e2e
