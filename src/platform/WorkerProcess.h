#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvik {

class SignalRelay;

// One worker of a station: a process started with its standard output and error
// on pipes to us, and its standard input on a pipe from us that carries only what
// the station hands it (Tell). The terminal's Ctrl-C reaches
// the station alone (on Linux the worker runs in a process group of its own, on
// Windows without a console), and the station passes a stop on to every worker
// once. A worker does not outlive its station: on Linux it gets SIGTERM should the
// station go away (see FollowStationParent), on Windows it belongs to the
// station's job object, which ends it with the station. Dropping the object ends
// a worker still running and collects it, so none is left behind.
class WorkerProcess {
 public:
  // Starts `program` with `arguments` (the first is the name it sees as argv[0]).
  // nullopt with `error` set when it cannot start.
  static std::optional<WorkerProcess> Start(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            std::string& error);
  WorkerProcess(WorkerProcess&& other) noexcept;
  WorkerProcess& operator=(WorkerProcess&&) = delete;
  WorkerProcess(const WorkerProcess&) = delete;
  ~WorkerProcess();

  // Appends what its standard output (error) has said since the last call to
  // `text`, without waiting for more; at the pipe's end closes it.
  void ReadOut(std::string& text);
  void ReadErr(std::string& text);
  bool OutClosed() const;
  bool ErrClosed() const;
  bool PipesClosed() const { return OutClosed() && ErrClosed(); }

  // Writes `line` and a line end to the worker's standard input; false when the
  // worker no longer reads it (it has ended).
  bool Tell(const std::string& line) const;

  // Asks the worker to stop as `signal` (SIGINT or SIGTERM) would: at its next safe
  // point the first time, at once the second.
  void Signal(int signal) const;
  // Waits for the process to end (its pipes are closed by then) and returns its exit
  // status as a shell gives it: the code it exited with, or 128 + the signal that
  // ended it.
  int Wait();
  // The signal that ended the process, once Wait has returned; 0 when it exited.
  // On Windows a process the system ended for an exception counts as SIGKILL's.
  int EndSignal() const;

  // Waits until one of `workers` has written to or closed a pipe, or `relay` holds
  // a signal: no time limit, and no processor time while nothing happens. False
  // when the wait itself failed.
  static bool WaitForNews(const std::vector<WorkerProcess*>& workers, const SignalRelay& relay);

  struct Parts;

 private:
  explicit WorkerProcess(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace tolvik
