#pragma once
#include <cstdint>

#include "download/FileCheck.h"

namespace tolvik {

// Places the board's own value (`projectState.stampBytes` at `stampAddress`) into
// the image of a file the check has accepted, as the download of `variant` will
// send it; for LIN the flash image is built again with it, so the page sums and the
// checksum word take it in. Refused, with the box that says why, when the stamp
// lies outside what the download writes (for LIN also across 0x90000 or over the
// checksum word at 0x80014), or where the file gives bytes other than erased flash
// (the verdict names the file's line). Nothing to do without stamp bytes.
FileVerdict PlaceStamp(uint8_t variant);

}  // namespace tolvik
