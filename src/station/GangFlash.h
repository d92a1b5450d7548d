#pragma once
#include <string>
#include <vector>

namespace tolvik {

struct FlashOptions;
struct TerminalTraits;

// `tolvik flash` with several dongles: each dongle is flashed by a worker of its
// own, this program run again on the same command line with one --serial and
// --json (the core keeps one state record per process), and the station shows
// them together (see RunStation). The dongles are the --serial numbers given,
// every adapter that answers as the variant's dongle (--all), or the simulated
// dongles of --sim-dongles. `arguments` is the whole command line, the program's
// name first. Returns the station's status, or 2 or 3 when no station could start.
int RunGangFlash(const FlashOptions& options, const std::vector<std::string>& arguments,
                 const TerminalTraits& terminal);

// A worker's command line: `arguments` without the options that choose the dongles
// or the form of the output (--serial, --all, --json, --quiet), then
// "--serial SERIAL --json". A station whose FILE is `-` adds its private copy of
// standard input (kStandardInputCopyOption), so that every worker flashes the same
// bytes.
std::vector<std::string> WorkerArguments(const std::vector<std::string>& arguments,
                                         const std::string& serial);

}  // namespace tolvik
