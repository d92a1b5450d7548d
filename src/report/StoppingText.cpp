// What a person is told when Ctrl-C, SIGTERM or SIGHUP asks a command to stop.
#include <csignal>

#include "report/FlashReport.h"

namespace tolvik {

std::string StoppingText(int signal, std::optional<FlashPhase> phase) {
  // The request under way keeps its answer, which may take up to --timeout; the
  // phase tells what the board will be left with.
  std::string text = "stopping at the next safe point";
  if (phase) text += std::string(" (") + PhaseName(*phase) + ")";
  if (signal == SIGINT) text += "; Ctrl-C again ends at once";
  return text;
}

}  // namespace tolvik
