#include "station/BoardPresence.h"

#include "link/DongleDetection.h"
#include "platform/Clock.h"
#include "platform/StopRequest.h"
#include "sim/Simulator.h"

namespace tolvik {

namespace {

// Four looks a second: a board changed is seen at once by a person's measure, and
// the dongle stays almost idle.
constexpr uint32_t kBoardPollMs = 250;

// The target answers its identity: the dongle is there and a board on its bus.
bool TargetAnswers() { return ConnectDongle() != 0; }

}  // namespace

int WaitForBoardChange(BoardChange change, SimulatedDongle* simulator, const MessageBoxSink& sink) {
  const bool wanted = change == BoardChange::kPutIn;
  SetMessageBoxSink({});
  int changed = 0;
  for (;;) {
    if (StopRequested()) break;
    if (simulator && simulator->BoardsExhausted() && change == BoardChange::kPutIn) break;
    if (TargetAnswers() == wanted) {
      changed = 1;
      break;
    }
    ActiveClock().SleepMs(kBoardPollMs);
  }
  SetMessageBoxSink(sink);
  return changed;
}

}  // namespace tolvik
