#pragma once
#include <cstdint>
#include <optional>

namespace tolvik {

class DialogView;

// What the verify of a download, run alone, found on the target.
struct VerifyOnlyOutcome {
  enum class Result {
    kMatches,       // the target holds the file
    kDiffers,       // the target said a page or packet differs
    kFailed,        // a request failed: nothing can be said of the flash
    kFileRefused,   // the file was refused before anything was sent
  };
  Result result = Result::kFailed;
  // Where it first differs: the bytes [first, end) of the first differing page
  // (LIN) or verify packet (I2C); the page only for LIN.
  uint32_t first = 0;
  uint32_t end = 0;
  std::optional<uint32_t> page;
};

// Does the connected target hold the file of `projectState`? Loads and judges the
// file as the download does, then runs only the download's verify, erasing and
// writing nothing. I2C sends every frame again as verify packets and stops at the
// first the target refuses. LIN compares the sum of every used page, page 0 with
// the checksum word the target should hold at 0x14 under `checksumSource`, and
// logs every page that differs. Ends with "   Verify Complete." when all matched.
VerifyOnlyOutcome RunVerifyOnly(DialogView& view);

}  // namespace tolvik
