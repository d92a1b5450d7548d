#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvik {

// One worker of a station: a process started with its standard output and error
// on pipes to us and its standard input on /dev/null. It runs in a process group
// of its own, so a Ctrl-C at the terminal reaches the station alone, which passes
// it on to every worker once. Dropping the object ends a worker still running
// (SIGKILL) and collects it, so none is left behind.
class WorkerProcess {
 public:
  // Starts `program` with `arguments` (the first is the name it sees as argv[0])
  // and `environment` added to ours. nullopt with `error` set when it cannot start.
  static std::optional<WorkerProcess> Start(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& environment,
                                            std::string& error);
  WorkerProcess(WorkerProcess&& other) noexcept;
  WorkerProcess& operator=(WorkerProcess&&) = delete;
  WorkerProcess(const WorkerProcess&) = delete;
  ~WorkerProcess();

  pid_t Pid() const { return pid_; }
  // The read ends, -1 once they reached their end.
  int OutFd() const { return out_; }
  int ErrFd() const { return err_; }

  // Reads what the pipe holds now and appends it to `text`; at its end closes it.
  void ReadOut(std::string& text) { ReadInto(out_, text); }
  void ReadErr(std::string& text) { ReadInto(err_, text); }
  bool PipesClosed() const { return out_ < 0 && err_ < 0; }

  void Signal(int signal) const;
  // Waits for the process to end (its pipes are closed by then) and returns its exit
  // status as a shell gives it: the code it exited with, or 128 + the signal that
  // ended it.
  int Wait();
  // The signal that ended the process, once Wait has returned; 0 when it exited.
  int EndSignal() const { return endSignal_; }

 private:
  WorkerProcess(pid_t pid, int out, int err) : pid_(pid), out_(out), err_(err) {}
  static void ReadInto(int& fd, std::string& text);

  pid_t pid_;
  int out_;
  int err_;
  bool collected_ = false;
  int endSignal_ = 0;
};

}  // namespace tolvik
