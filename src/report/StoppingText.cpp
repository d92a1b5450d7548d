// What a person is told when Ctrl-C or SIGTERM asks a command to stop.
#include <csignal>

#include "report/FlashReport.h"

namespace tolvik {

std::string StoppingText(int signal) {
  // The request under way keeps its answer, which may take up to --timeout.
  std::string text = "stopping at the next safe point";
  if (signal == SIGINT) text += "; Ctrl-C again ends at once";
  return text;
}

}  // namespace tolvik
