#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/types.h>
#endif

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/ProgramDirectory.h"
#include "platform/SignalRelay.h"
#include "platform/WorkerProcess.h"

namespace tolvik {
namespace {

// The test worker (tests/platform/worker/TestWorker.cpp) is built beside this program.
std::string TestWorker() {
#ifdef _WIN32
  return ProgramDirectory() + "tolvik_test_worker.exe";
#else
  return ProgramDirectory() + "tolvik_test_worker";
#endif
}

bool ProcessGone(unsigned long pid) {
#ifdef _WIN32
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return true;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
#else
  if (::kill(static_cast<pid_t>(pid), 0) != 0) return true;
  // A process whose parent was killed may linger as a zombie where nobody reaps.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t close = text.rfind(')');
  return close != std::string::npos && text.compare(close, 3, ") Z") == 0;
#endif
}

void KillHard(unsigned long pid) {
#ifdef _WIN32
  if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
    TerminateProcess(process, 9);
    CloseHandle(process);
  }
#else
  ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

// One relay for the whole program: it owns the process's stop handlers.
SignalRelay& Relay() {
  static SignalRelay relay;
  return relay;
}

// A started test worker and everything it has said so far.
class Worker {
 public:
  explicit Worker(std::vector<std::string> arguments) : process_(Start(std::move(arguments))) {}

  // Reads until standard output holds `text` (true) or both pipes end (false).
  bool ReadUntil(const std::string& text) {
    while (out_.find(text) == std::string::npos) {
      if (!process_ || process_->PipesClosed()) return false;
      if (!WorkerProcess::WaitForNews({&*process_}, Relay())) return false;
      process_->ReadOut(out_);
      process_->ReadErr(err_);
    }
    return true;
  }
  int ReadToEndAndWait() {
    ReadUntil("\x01never said");
    return process_->Wait();
  }
  // The number after "pid " in a line that begins with `prefix`.
  unsigned long Pid(const std::string& prefix) {
    const size_t at = out_.find(prefix + "pid ");
    return at == std::string::npos ? 0 : std::stoul(out_.substr(at + prefix.size() + 4));
  }

  std::optional<WorkerProcess>& Process() { return process_; }
  static std::optional<WorkerProcess> Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tolvik_test_worker");
    std::string error;
    std::optional<WorkerProcess> started = WorkerProcess::Start(TestWorker(), arguments, error);
    EXPECT_TRUE(started) << error;
    return started;
  }
  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  std::optional<WorkerProcess> process_;
  std::string out_;
  std::string err_;
};

TEST(WorkerProcessTest, ArgumentsArriveAsGivenBothStreamsComeBackAndSoDoesTheStatus) {
  Worker w({"echo", "two words", "a \"quoted\" one", "back\\slash\\", "",
            "Pr\xC3\xBC"
            "fstand \xE2\x82\xAC"});
  EXPECT_EQ(w.ReadToEndAndWait(), 7);
  // The station's variable reaches the worker and is taken away once followed, so
  // nothing the worker starts in turn takes it for its own.
  EXPECT_NE(w.Out().find("station variable set\nafter following gone\n"
                         "[two words]\n[a \"quoted\" one]\n[back\\slash\\]\n[]\n"
                         "[Pr\xC3\xBC"
                         "fstand \xE2\x82\xAC]\n"),
            std::string::npos)
      << w.Out();
  EXPECT_EQ(w.Err(), "to stderr\n");
}

TEST(WorkerProcessTest, AStopReachesTheWorkerAtItsSafePointAndASecondEndsIt) {
  Worker stopping({"stop"});
  ASSERT_TRUE(stopping.ReadUntil("ready\n")) << stopping.Out();
  stopping.Process()->Signal(SIGINT);
  EXPECT_EQ(stopping.ReadToEndAndWait(), 130);
  EXPECT_NE(stopping.Out().find("stopping\n"), std::string::npos) << stopping.Out();

  Worker stubborn({"stubborn"});
  ASSERT_TRUE(stubborn.ReadUntil("ready\n")) << stubborn.Out();
  stubborn.Process()->Signal(SIGINT);
  ASSERT_TRUE(stubborn.ReadUntil("first stop\n")) << stubborn.Out();
  stubborn.Process()->Signal(SIGINT);
  EXPECT_EQ(stubborn.ReadToEndAndWait(), 130);
}

TEST(WorkerProcessTest, DroppingARunningWorkerEndsIt) {
  Worker w({"stop"});
  ASSERT_TRUE(w.ReadUntil("ready\n")) << w.Out();
  const unsigned long pid = w.Pid("");
  ASSERT_NE(pid, 0u);
  w.Process().reset();
  EXPECT_TRUE(ProcessGone(pid));
}

// Killed outright, a station leaves no worker flashing on: on Linux the worker is
// told and stops, on Windows the station's job ends it.
TEST(WorkerProcessTest, AWorkerDoesNotOutliveItsStation) {
  Worker station({"station"});
  ASSERT_TRUE(station.ReadUntil("worker: ready\n")) << station.Out();
  const unsigned long stationPid = station.Pid("");
  const unsigned long workerPid = station.Pid("worker: ");
  ASSERT_NE(stationPid, 0u);
  ASSERT_NE(workerPid, 0u);
  KillHard(stationPid);
  station.ReadToEndAndWait();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ProcessGone(workerPid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(ProcessGone(workerPid));
}

}  // namespace
}  // namespace tolvik
