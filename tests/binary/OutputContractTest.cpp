// The JSON events and the board log are a contract with the programs that read them:
// the same runs must give the same lines, byte for byte, as the recorded ones in
// tests/binary/contract/. Only what changes by nature is set aside: the board log's
// `time`, and the number form of durations (compared as values, to the millisecond).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "binary/FileFacts.h"
#include "binary/RunProgram.h"
#include "e2e/ScratchDir.h"

namespace tolvik::e2e {
namespace {

using binary_facts::ReadText;

const std::string kExamples = TOLVIK_EXAMPLES_DIR;

struct ContractRun {
  const char* name;
  std::vector<std::string> args;  // LOG and SCRATCH stand for the board log and the scratch dir
  int status;
  bool severalDongles;  // lines of several workers interleave: compared dongle by dongle
};

const ContractRun kRuns[] = {
    {"i2c_run",
     {"flash", "--simulate", "--json", "--sim-time", "--run", "--log", "LOG",
      kExamples + "/dormex-demo.hex"},
     0,
     false},
    {"lin",
     {"flash", "--simulate", "--variant", "lin", "--json", "--sim-time", "--log", "LOG",
      kExamples + "/velkan-demo.hex"},
     0,
     false},
    {"lin_page_erase_fails",
     {"flash", "--simulate", "--variant", "lin", "--json", "--log", "LOG", "--sim-fault", "nak@12",
      kExamples + "/velkan-demo.hex"},
     1,
     false},
    {"connect_fails",
     {"flash", "--simulate", "--json", "--log", "LOG", "--sim-fault", "purge-error@1",
      kExamples + "/dormex-demo.hex"},
     3,
     false},
    // A box with a line feed, and a file name that is not UTF-8.
    {"refused_file",
     {"flash", "--simulate", "--variant", "lin", "--json", "--log", "LOG", "SCRATCH/high\xB4.hex"},
     2,
     false},
    {"gang",
     {"flash", "--simulate", "--sim-dongles", "3", "--sim-fault", "90477968:nak@10", "--json",
      "--log", "LOG", kExamples + "/dormex-demo.hex"},
     1,
     true},
    {"gang_repeat",
     {"flash", "--simulate", "--variant", "lin", "--sim-dongles", "2", "--repeat", "--sim-boards",
      "2", "--json", "--log", "LOG", kExamples + "/velkan-demo.hex"},
     0,
     true},
    {"plan", {"plan", "--variant", "lin", "--json", kExamples + "/velkan-demo.hex"}, 0, false},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// One line with the paths of this machine named by placeholders, the time of day
// blanked and every duration written to the millisecond.
std::string Normalised(std::string line, const std::string& scratch) {
  line = Replaced(line, scratch, "SCRATCH");
  line = Replaced(line, kExamples, "EXAMPLES");
  line = std::regex_replace(line, std::regex(R"("time":"[^"]*")"), R"("time":"T")");
  static const std::regex duration(R"(("(?:modeled_)?seconds":)(-?[0-9.eE+-]+))");
  std::string out;
  auto at = line.cbegin();
  for (std::sregex_iterator it(line.begin(), line.end(), duration), end; it != end; ++it) {
    out.append(at, (*it)[0].first);
    char value[32];
    std::snprintf(value, sizeof value, "%.3f", std::strtod((*it)[2].str().c_str(), nullptr));
    out += (*it)[1].str() + value;
    at = (*it)[0].second;
  }
  out.append(at, line.cend());
  return out;
}

std::vector<std::string> Lines(const std::string& text, const std::string& scratch) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Normalised(line, scratch));
  return lines;
}

// Several workers write side by side: each dongle's lines keep their order, the
// station's own lines (without a dongle) come last.
void InDongleOrder(std::vector<std::string>& lines) {
  const auto dongle = [](const std::string& line) {
    const size_t at = line.find("\"dongle\":\"");
    return at == std::string::npos ? std::string("~") : line.substr(at, 20);
  };
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
    return dongle(a) < dongle(b);
  });
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class OutputContract : public ::testing::TestWithParam<ContractRun> {};

TEST_P(OutputContract, EventsAndBoardLogAreAsRecorded) {
  const ContractRun& run = GetParam();
  ScratchDir dir;
  {
    // LIN data below the flash: refused with a box whose text holds a line feed.
    std::ofstream(dir / "high\xB4.hex", std::ios::binary)
        << ":10F80000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF08\r\n:00000001FF\r\n";
  }
  const std::string scratch = dir.Path().string();
  std::vector<std::string> args;
  for (const std::string& a : run.args)
    args.push_back(a == "LOG" ? dir / "board.log" : Replaced(a, "SCRATCH", scratch));
  const ProgramOutcome r = RunProgram(args);
  EXPECT_EQ(r.status, run.status) << r.err;

  std::vector<std::string> events = Lines(r.out, scratch);
  std::vector<std::string> log = Lines(ReadText(dir / "board.log"), scratch);
  if (run.severalDongles) {
    InDongleOrder(events);
    std::sort(log.begin(), log.end());
  }
  const std::string recorded = std::string(TOLVIK_CONTRACT_DIR) + "/" + run.name;
  // Recording anew is for a deliberate change of the contract, reviewed line by line.
  if (const char* write = std::getenv("TOLVIK_CONTRACT_RECORD"); write && *write == '1') {
    std::ofstream(recorded + ".jsonl", std::ios::binary) << Joined(events);
    std::ofstream(recorded + ".log", std::ios::binary) << Joined(log);
  }
  EXPECT_EQ(Joined(events), ReadText(recorded + ".jsonl"));
  EXPECT_EQ(Joined(log), ReadText(recorded + ".log"));
}

INSTANTIATE_TEST_SUITE_P(Runs, OutputContract, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<ContractRun>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tolvik::e2e
