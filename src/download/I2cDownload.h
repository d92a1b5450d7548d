#pragma once

#include "download/RecordFrames.h"

namespace tolvik {

class DialogView;

// Flash in the I2C variant: reloads the HEX file, then mass-erases or erases the
// file's pages, writes the records and verifies them, as the three flash options
// say. Returns 1 when the run succeeded, 0 otherwise.
int RunI2cDownload(DialogView& view);

// The download's mass erase alone: the erase-all packet, the five-second sweep and
// the target's answer. True when the target acknowledged the erase.
bool I2cMassErase(DialogView& view);

// The download's verify alone, over the file already loaded: "   Verifying ... N
// bytes", every frame again as a verify packet, "   Verify Complete.". False at
// the first packet the target does not accept, whose frame `failed` then holds.
bool I2cVerifyPass(DialogView& view, RecordFrame& failed);

}  // namespace tolvik
