#pragma once

namespace tolvik {

struct FlashOptions;
struct TerminalTraits;

// One board through one dongle, for `flash`, `verify` and `erase` alike (the
// options say which): FILE and --base settled before a dongle is opened, then the
// command's work on the board, reported on the terminal or as JSON, and the board's
// line of --log. Returns the exit status.
int RunBoardCommand(const FlashOptions& options, const TerminalTraits& terminal);

}  // namespace tolvik
