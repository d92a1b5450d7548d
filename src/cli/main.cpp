/*
 * Starts the process, watches standard output, then runs the command line on the argument list
 * that StartCommandLineProgram returns.
 */
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/ProgramStart.h"
#include "platform/StandardOutput.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments = tolvik::StartCommandLineProgram(argc, argv);
  tolvik::WatchStandardOutput();
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  // By C convention argv ends in a null pointer that argc does not count; `arguments` is left
  // unchanged after this, so the pointers stay valid.
  pointers.push_back(nullptr);
  return tolvik::RunCli(static_cast<int>(arguments.size()), pointers.data());
}
