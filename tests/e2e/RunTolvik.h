#pragma once
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace tolvik::e2e {

struct TolvikOutcome {
  int status;
  std::string out;
  std::string err;
};

// Runs `tolvik ARGS...` in this process with stdout and stderr captured.
inline TolvikOutcome RunTolvik(std::vector<std::string> args) {
  args.insert(args.begin(), "tolvik");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  std::streambuf* realOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* realErr = std::cerr.rdbuf(err.rdbuf());
  // Not a terminal, whatever the test runner's standard error is.
  const int status = RunCli(static_cast<int>(args.size()), argv.data(), TerminalTraits{});
  std::cout.rdbuf(realOut);
  std::cerr.rdbuf(realErr);
  return {status, out.str(), err.str()};
}

// The lines of a captured output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace tolvik::e2e
