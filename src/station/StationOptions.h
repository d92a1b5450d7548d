#pragma once

namespace CLI {
class App;
}

namespace tolvik {

struct FlashOptions;

// The options of `flash` for a production line: several dongles at once (--serial
// repeated, --all), a record of every board (--log) and board after board
// (--repeat, and --sim-boards for the simulator).
void AddStationOptions(CLI::App& command, FlashOptions& options);

// The options ask for more than one dongle: several --serial, --all, or several
// simulated dongles and no --serial. Each dongle then gets a process of its own.
bool DrivesSeveralDongles(const FlashOptions& options);

}  // namespace tolvik
