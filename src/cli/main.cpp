#include <csignal>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  // A reader that goes away (`| head -1`, `| grep -q`) must not end a download
  // half-way: writes to it fail instead, and the streams stop writing.
  std::signal(SIGPIPE, SIG_IGN);
  return tolvik::RunCli(argc, argv);
}
