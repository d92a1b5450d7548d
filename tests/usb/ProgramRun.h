#pragma once
#include <string>
#include <vector>

namespace tolvik::usb {

struct ProgramOutcome {
  int status = -1;  // exit status; -1 when it had to be killed or could not start
  std::string out;
  std::string err;
  double seconds = 0;
};

struct ProgramOptions {
  // Extra environment, NAME=VALUE each, on top of this process's (which carries the
  // umockdev preload and the testbed's directory).
  std::vector<std::string> environment;
  // Run as the unprivileged user "nobody" (only when this process is root).
  bool asNobody = false;
  std::string workingDirectory;
  double killAfterSeconds = 60;
};

// Starts `program` with `arguments` and waits for it, its output captured.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const ProgramOptions& options = {});

}  // namespace tolvik::usb
