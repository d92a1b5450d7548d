// A command-line program's start on Linux.
#include <csignal>

#include "platform/ProgramStart.h"

namespace tolvik {

std::vector<std::string> StartCommandLineProgram(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace tolvik
