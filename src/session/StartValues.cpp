/*
 * Resets the shared project state, applies the variant's defaults, then fixes port, flash steps
 * and checksum source.
 */
#include "session/StartValues.h"

#include "state/ProjectState.h"

namespace tolvik {

void WriteCommandStartValues(uint8_t variant) {
  ProjectState& s = projectState;
  ResetProjectState(s);
  WriteStartupDefaults(s, variant);
  s.commPort = 1;
  s.massEraseEnabled = 0;
  s.programEnabled = 1;
  s.verifyEnabled = 1;
  s.checksumSource = 0;
}

}  // namespace tolvik
