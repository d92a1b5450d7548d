// Ctrl-C on Windows, pressed at a console of the test worker's own
// (tests/platform/worker/TestWorker.cpp): the worker presses it itself, since a
// console delivers it only to the programs attached to it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/ProgramDirectory.h"
#include "platform/WideText.h"

namespace tolvik {
namespace {

constexpr DWORD kLongestRunMs = 60000;

// Runs the test worker in `mode` in a new console; its exit status.
DWORD RunInConsole(const std::string& mode) {
  const std::wstring program = WideFromUtf8(ProgramDirectory() + "tolvik_test_worker.exe");
  std::wstring commandLine = L"tolvik_test_worker " + WideFromUtf8(mode);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &started)) {
    ADD_FAILURE() << "cannot start the worker: " << WindowsErrorText(GetLastError());
    return 0;
  }
  CloseHandle(started.hThread);
  EXPECT_EQ(WaitForSingleObject(started.hProcess, kLongestRunMs), WAIT_OBJECT_0) << mode;
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hProcess);
  return status;
}

// The worker's own failures: 11 the console refused the first Ctrl-C, 12 the stop
// never came, 13 the console refused the second; 0 the second Ctrl-C did not end it.
TEST(StopRequestWindowsTest, CtrlCStopsAtTheSafePointAndASecondEndsAtOnce) {
  EXPECT_EQ(RunInConsole("console-stop"), 130u);
  // Left alone after the first, the worker would run on for half a minute.
  EXPECT_EQ(RunInConsole("console-twice"), 130u);
}

TEST(StopRequestWindowsTest, AStationPassesCtrlCOnToItsWorker) {
  EXPECT_EQ(RunInConsole("console-station"), 130u);
}

}  // namespace
}  // namespace tolvik
