// A worker for the worker-process tests (tests/platform/WorkerProcessTest.cpp): a
// program of its own that starts, stops and watches its station through the very
// platform code tolvik's workers use. Every mode ends by itself within
// kLongestRunMs, so no test can hang on it.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ProgramDirectory.h"
#include "platform/ProgramStart.h"
#include "platform/SignalRelay.h"
#include "platform/StationParent.h"
#include "platform/StopRequest.h"
#include "platform/WorkerProcess.h"

namespace {

using namespace tolvik;

constexpr uint32_t kLongestRunMs = 30000;
constexpr uint32_t kPollMs = 10;

unsigned long OwnPid() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Waits for `done` or the longest run; true when `done` came.
template <typename Done>
bool WaitFor(Done done) {
  RealClock clock;
  const uint32_t start = clock.TickMs();
  while (!done()) {
    if (clock.TickMs() - start > kLongestRunMs) return false;
    clock.SleepMs(kPollMs);
  }
  return true;
}

// Says its arguments and its station variable, one to stderr, and exits with 7.
int Echo(const std::vector<std::string>& arguments) {
  Say(std::string("station variable ") + (std::getenv(kStationVariable) ? "set" : "missing"));
  FollowStationParent();
  Say(std::string("after following ") + (std::getenv(kStationVariable) ? "set" : "gone"));
  for (size_t i = 2; i < arguments.size(); ++i) Say("[" + arguments[i] + "]");
  std::fputs("to stderr\n", stderr);
  return 7;
}

// Prints its arguments, one a line, exactly as given, and takes no notice of its
// station's stops: a worker that says what a station cannot read.
int Lines(const std::vector<std::string>& arguments) {
  for (size_t i = 2; i < arguments.size(); ++i) Say(arguments[i]);
  return 0;
}

// Runs until a stop is asked for, then ends as a stopped tolvik does.
int Stop() {
  FollowStationParent();
  StopSignalScope scope;
  Say("ready");
  if (!WaitFor([] { return StopRequested(); })) return 0;
  Say("stopping");
  return ExitStatusForSignal(StopSignal());
}

// Takes no notice of a stop beyond saying so: only a second one ends it.
int Stubborn() {
  FollowStationParent();
  StopSignalScope scope;
  Say("ready");
  if (WaitFor([] { return StopRequested(); })) Say("first stop");
  WaitFor([] { return false; });
  return 0;
}

// A station of one worker in the mode "stop", whose lines it passes on.
int Station(const std::string& self) {
  SignalRelay relay;
  std::string error;
  std::optional<WorkerProcess> worker =
      WorkerProcess::Start(self, {"tolvik_test_worker", "stop"}, error);
  if (!worker) {
    Say("cannot start: " + error);
    return 1;
  }
  std::string out;
  std::string err;
  while (!worker->PipesClosed()) {
    if (!WorkerProcess::WaitForNews({&*worker}, relay)) return 1;
    worker->ReadOut(out);
    worker->ReadErr(err);
    for (size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n')) {
      Say("worker: " + out.substr(0, end));
      out.erase(0, end + 1);
    }
  }
  return worker->Wait();
}

#ifdef _WIN32
// Windows, in a console of its own: Ctrl-C pressed at that console, as the console
// delivers it to every program attached. A busy Wine console now and then refuses
// the press while it still hands on the one before; a person would press again.
bool PressCtrlC() {
  RealClock clock;
  const uint32_t start = clock.TickMs();
  while (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) == 0) {
    if (clock.TickMs() - start > kLongestRunMs / 10) return false;
    clock.SleepMs(kPollMs);
  }
  return true;
}

// What went wrong, as the exit status, so that a failed test says which step it was.
constexpr int kFirstPressRefused = 11;
constexpr int kFirstStopNeverCame = 12;
constexpr int kSecondPressRefused = 13;

// A Ctrl-C asks for the stop; the program ends as a stopped tolvik does.
int ConsoleStop() {
  StopSignalScope scope;
  if (!PressCtrlC()) return kFirstPressRefused;
  if (!WaitFor([] { return StopRequested(); })) return kFirstStopNeverCame;
  return ExitStatusForSignal(StopSignal());
}

// A second Ctrl-C ends the program at once.
int ConsoleTwice() {
  StopSignalScope scope;
  if (!PressCtrlC()) return kFirstPressRefused;
  if (!WaitFor([] { return StopRequested(); })) return kFirstStopNeverCame;
  if (!PressCtrlC()) return kSecondPressRefused;
  WaitFor([] { return false; });
  return 0;
}

// A station of one worker: the console's Ctrl-C reaches the worker through the
// station, and the station ends with the worker's status.
int ConsoleStation(const std::string& self) {
  SignalRelay relay;
  std::string error;
  std::optional<WorkerProcess> worker =
      WorkerProcess::Start(self, {"tolvik_test_worker", "stop"}, error);
  if (!worker) return 1;
  std::string out;
  bool pressed = false;
  while (!worker->PipesClosed()) {
    if (!WorkerProcess::WaitForNews({&*worker}, relay)) return 1;
    worker->ReadOut(out);
    worker->ReadErr(out);
    if (!pressed && out.find("ready\n") != std::string::npos) pressed = PressCtrlC();
    while (const int signal = relay.Take()) worker->Signal(signal);
  }
  return worker->Wait();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = StartCommandLineProgram(argc, argv);
  const std::string mode = arguments.size() > 1 ? arguments[1] : "";
  // Its lines alone, with nothing before them.
  if (mode == "lines") return Lines(arguments);
  Say("pid " + std::to_string(OwnPid()));
  if (mode == "echo") return Echo(arguments);
  if (mode == "stop") return Stop();
  if (mode == "stubborn") return Stubborn();
  if (mode == "station") return Station(RunningProgramPath());
#ifdef _WIN32
  if (mode == "console-stop") return ConsoleStop();
  if (mode == "console-twice") return ConsoleTwice();
  if (mode == "console-station") return ConsoleStation(RunningProgramPath());
#endif
  Say("unknown mode");
  return 2;
}
