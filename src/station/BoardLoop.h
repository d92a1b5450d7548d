#pragma once

namespace tolvik {

struct FlashOptions;
struct TerminalTraits;

// `tolvik flash --repeat` on one dongle: flashes the board in place, waits for it
// to be taken away and the next one put in, and flashes again, until Ctrl-C or,
// with the simulator, its last board. The dongle stays open throughout, as in a
// window where Start and Flash are pressed for every board. Each board reports as
// a whole flash does and gets its line in the board log; between boards the
// station says what it waits for, and at the end how many boards passed and
// failed. Returns 0 when every board passed, else the highest status of a board.
int RunBoardLoop(const FlashOptions& options, const TerminalTraits& terminal);

}  // namespace tolvik
