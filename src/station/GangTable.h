#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "station/GangBoard.h"

namespace tolvik {

// The station's closing table, one row per board: dongle, board (with --repeat),
// target ("Connected to" text), result, failed phase, bytes, time.
void PrintGangTable(const std::vector<GangBoard>& boards, bool numbered, std::ostream& out);

// "4 boards: 3 passed, 1 failed", then for each failed board
// "failed: SERIAL (PHASE, exit N)" (with "board N" when numbered).
std::vector<std::string> GangSummaryLines(const std::vector<GangBoard>& boards, bool numbered);

}  // namespace tolvik
