#pragma once
#include "cli/Terminal.h"

namespace tolvik {

// Runs the tolvik command line; returns the process exit status.
int RunCli(int argc, char** argv);
// The same for a terminal of known traits (the first asks the process).
int RunCli(int argc, char** argv, const TerminalTraits& terminal);

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotConnected = 3;

}  // namespace tolvik
