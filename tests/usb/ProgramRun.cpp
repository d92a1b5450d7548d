/*
 * Runs a program in a forked child whose standard output and error go to files in a fresh
 * temporary directory, polls for its exit, kills it past the time limit, and returns its status,
 * elapsed time and captured text. The files and directory are removed before returning.
 */
#include "usb/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "usb/FtdiChip.h"

namespace tolvik::usb {

namespace {

constexpr uid_t kNobody = 65534;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const ProgramOptions& options) {
  char dir[] = "/tmp/tolvik-usb-run.XXXXXX";
  ProgramOutcome outcome;
  // On failure the outcome keeps status -1 and empty output.
  if (!mkdtemp(dir)) return outcome;
  // Opened up so a child that dropped to the unprivileged user can still create out and err here.
  chmod(dir, 0777);
  const std::string outPath = std::string(dir) + "/out";
  const std::string errPath = std::string(dir) + "/err";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  const uint64_t startNs = ChipNowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    for (const std::string& e : options.environment) putenv(const_cast<char*>(e.c_str()));
    // A failed chdir or privilege drop exits 126 and a failed execv 127, reported like any exit
    // status.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(126);
    // The group is set first; after setuid the process may no longer change it.
    if (options.asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(126);
    execv(program.c_str(), pointers.data());
    _exit(127);
  }
  if (pid < 0) return outcome;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A child ended by a signal also gives -1.
      outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (static_cast<double>(ChipNowNs() - startNs) / 1e9 > options.killAfterSeconds) {
      // Reaping after the kill leaves no zombie behind.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      outcome.status = -1;
      break;
    }
    // Polling every 2 ms, so the measured seconds may run up to about 2 ms past the real exit.
    usleep(2000);
  }
  outcome.seconds = static_cast<double>(ChipNowNs() - startNs) / 1e9;
  outcome.out = Slurp(outPath);
  outcome.err = Slurp(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  rmdir(dir);
  return outcome;
}

}  // namespace tolvik::usb
