#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tolvik {

// One line a station's parent wrote to this worker's standard input (its pipe,
// WorkerProcess::Tell), without its line end, waiting at most `waitMs` (real time).
// nullopt with `error` when none came in time or the input ended.
std::optional<std::string> ReadStationLine(uint32_t waitMs, std::string& error);

}  // namespace tolvik
