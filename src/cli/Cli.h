#pragma once
#include "report/Terminal.h"
#include "session/ExitStatus.h"

namespace tolvik {

// Runs the tolvik command line; returns the process exit status.
int RunCli(int argc, char** argv);
// The same for a terminal of known traits (the first asks the process).
int RunCli(int argc, char** argv, const TerminalTraits& terminal);

}  // namespace tolvik
