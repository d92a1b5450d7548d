/*
 * Ends a mass erase sequence early when the user asked to stop, logging in view that the flash
 * needs erasing again.
 */
#include "download/StoppedErase.h"

#include "download/LogLines.h"
#include "platform/StopRequest.h"

namespace tolvik {

namespace {

constexpr const char* kTextEraseStopped =
    "   Mass erase stopped by the user: the flash may be erased only in part; erase it "
    "again before the next download.";

}  // namespace

bool StoppedDuringMassErase(DialogView& view) {
  if (!StopRequested()) return false;
  AppendAndScroll(view, kTextEraseStopped);
  return true;
}

}  // namespace tolvik
