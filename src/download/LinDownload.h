#pragma once

namespace tolvik {

class DialogView;

// Flash in the LIN variant: reloads the HEX file, erases, writes, verifies every
// used page by its sum and writes the image checksum at 0x14. Returns 1 only when
// page 0 verified correctly after the checksum word was written (or, with mass
// erase alone, when the erase was confirmed); 0 otherwise.
int RunLinDownload(DialogView& view);

}  // namespace tolvik
