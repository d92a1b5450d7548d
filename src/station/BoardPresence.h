#pragma once
#include <cstdint>

#include "platform/MessageBox.h"

namespace tolvik {

class SimulatedDongle;

// Between two boards of --repeat: the station learns that a board was taken away
// and the next one put in by asking the target for its identity, as Start does,
// a few times a second (the target's bus, not the USB bus, tells a board is
// there). The asking is silent: a missing board is what the station waits for,
// not an error.
enum class BoardChange { kTakenAway, kPutIn };

// Polls until the change has happened (1), or until the station is to stop or, with
// the simulator, its operator has no board left to bring (0). Message boxes raised
// while asking are dropped; `sink` is put back afterwards.
int WaitForBoardChange(BoardChange change, SimulatedDongle* simulator, const MessageBoxSink& sink);

}  // namespace tolvik
