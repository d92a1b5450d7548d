#pragma once

namespace tolvik {

class DialogView;

// The mass erase of the download of `projectState`'s variant, alone and without a
// file: "Mass Erasing ...", the erase command, the five-second sweep and the
// target's answer, then "Mass Erasing ok" when the target confirmed it. I2C: the
// erase-all packet, acknowledged. LIN: the erase command, acknowledged, and the
// second status frame valid and reporting no failure. Returns 1 only then.
int RunMassEraseOnly(DialogView& view);

}  // namespace tolvik
