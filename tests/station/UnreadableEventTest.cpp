// A worker that writes something the station cannot read: its row ends as a
// failure, whatever the worker says afterwards.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ProgramDirectory.h"
#include "station/Station.h"

namespace tolvik {
namespace {

constexpr const char* kGoodResult =
    R"({"event":"result","status":0,"phase":"verify","bytes":16,"seconds":0.1,"phases":[]})";

#ifdef _WIN32
// A worker played by the platform tests' worker program (built beside this one): it
// prints `lines`, one each, and takes no notice of a stop, so the station's refusal
// cannot depend on the worker obeying it.
std::string WorkerProgram() { return ProgramDirectory() + "tolvik_test_worker.exe"; }

GangWorker ShellWorker(const std::string& serial, const std::vector<std::string>& lines) {
  std::vector<std::string> arguments = {"tolvik_test_worker", "lines"};
  arguments.insert(arguments.end(), lines.begin(), lines.end());
  return {serial, arguments};
}
#else
std::string WorkerProgram() { return "/bin/sh"; }

// A worker played by the shell: it prints `lines`, one each, and keeps going after
// SIGTERM, so the station's refusal cannot depend on the worker obeying it.
GangWorker ShellWorker(const std::string& serial, const std::vector<std::string>& lines) {
  std::string script = "trap '' TERM; ";
  for (const std::string& line : lines) {
    std::string quoted;
    for (char c : line) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    script += "printf '%s\\n' '" + quoted + "'; ";
  }
  return {serial, {"sh", "-c", script}};
}
#endif

struct BadLine {
  const char* name;
  const char* line;
};

// The lines an outside run of the reader under UBSan found, the carriage return,
// and a line that is no JSON at all.
const BadLine kBadLines[] = {
    {"HugePercent", R"({"event":"progress","phase":"programming","percent":1e10})"},
    {"PercentAbove100", R"({"event":"progress","phase":"programming","percent":810})"},
    {"NegativeBytes", R"({"event":"result","status":0,"phase":"verify","bytes":-5,"phases":[]})"},
    {"NegativeBoard", R"({"event":"board","board":-2})"},
    {"CarriageReturn", "{\"event\":\"log\",\"text\":\"x\"\r}"},
    {"NotJson", "not JSON at all"},
};

class UnreadableEvent : public ::testing::TestWithParam<BadLine> {};

TEST_P(UnreadableEvent, EndsTheWorkersRowAsAFailure) {
  const std::vector<GangWorker> workers = {
      ShellWorker("90477967",
                  {R"({"event":"progress","phase":"programming","percent":0})", GetParam().line,
                   R"({"event":"progress","phase":"programming","percent":100})", kGoodResult}),
      ShellWorker("90477968", {kGoodResult}),
  };
  StationSettings settings;
  settings.program = WorkerProgram();
  settings.json = true;
  std::ostringstream out, err;
  EXPECT_EQ(RunStation(workers, settings, out, err), 1);
  std::vector<std::string> firstDongle;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(R"({"dongle":"90477967")", 0) == 0) firstDongle.push_back(line);
  }
  EXPECT_EQ(
      firstDongle,
      (std::vector<std::string>{
          R"({"dongle":"90477967","event":"progress","phase":"programming","percent":0})",
          R"({"dongle":"90477967","event":"error","text":"worker sent an unreadable event"})",
          R"({"dongle":"90477967","event":"result","status":1,"phase":"programming","reason":"worker sent an unreadable event","simulated":false,"phases":[]})",
      }))
      << out.str();
  EXPECT_NE(
      out.str().find(
          R"({"event":"summary","status":1,"boards":2,"passed":1,"failed":1,"failed_dongles":["90477967"]})"),
      std::string::npos)
      << out.str();

  // As text: the complaint, and the board failed in the table.
  settings.json = false;
  std::ostringstream textOut, textErr;
  EXPECT_EQ(RunStation(workers, settings, textOut, textErr), 1);
  EXPECT_NE(textErr.str().find("90477967: tolvik: worker sent an unreadable event\n"),
            std::string::npos)
      << textErr.str();
  EXPECT_NE(textErr.str().find("2 boards: 1 passed, 1 failed"), std::string::npos) << textErr.str();
}

INSTANTIATE_TEST_SUITE_P(Lines, UnreadableEvent, ::testing::ValuesIn(kBadLines),
                         [](const ::testing::TestParamInfo<BadLine>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tolvik
