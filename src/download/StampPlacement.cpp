/*
 * Checks the board's stamp bytes and places them into the loaded image before a download.
 * PlaceStamp reads the stamp from projectState and checks its range against the target's flash
 * facts. For LIN it also checks the block boundary and the checksum word. Each refusal goes
 * through Refuse, which records the load refusal and returns a rejecting FileVerdict. Once the
 * checks pass, PlaceOverErased writes the stamp over erased bytes of the record table, and its
 * result picks the verdict; for LIN the flash image is then rebuilt.
 */
#include "download/StampPlacement.h"

#include "image/LoadFault.h"
#include "image/LoadedFiles.h"
#include "image/RecordTable.h"
#include "image/Targets.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

// A stamp overlapping any of these bytes is refused: one whose last byte is kChecksumWordAddress +
// 3 still clashes.
constexpr uint32_t kChecksumWordBytes = 4;

// `file` by value: the refusal forgets the loaded files it may name.
FileVerdict Refuse(std::string file, const std::string& text, uint32_t line = 0) {
  // The refusal is recorded before the verdict is built, so both carry the same file, text and
  // line.
  RefuseLoadOf(file, text, line);
  return FileVerdict{false, text, line, false, file, std::nullopt, ""};
}

// The stamp is the command line's; with several files no one of them is at fault.
std::string WholeImage() { return LoadedFileCount() == 1 ? LoadedFilePath(0) : std::string(); }

}  // namespace

FileVerdict PlaceStamp(uint8_t variant) {
  ProjectState& s = projectState;
  const FileVerdict accepted{true, "", 0, false, "", std::nullopt, ""};
  // Without stamp bytes there is nothing to place; returning here also keeps `last` from being
  // computed from a size of 0.
  if (s.stampBytes.empty()) return accepted;
  const bool lin = variant == kLinVariant;
  const uint64_t first = s.stampAddress;
  // Inclusive last byte, in 64 bits: a 4-byte stamp at 0x80000 ends at 0x80003.
  const uint64_t last = first + s.stampBytes.size() - 1;
  // largeFlash picks which of the variant's two target descriptions bounds the stamp.
  const TargetFacts& target = TargetOf(variant, s.largeFlash == 0 ? 0 : 1);
  if (first < target.flashFirst || last > target.downloadLast) {
    return Refuse(WholeImage(),
                  Format("The stamp at 0x%05X (%u bytes) lies outside the flash the download "
                         "writes, 0x%05X to 0x%05X \n Download aborted, please check the "
                         "stamp's address",
                         s.stampAddress, static_cast<unsigned>(s.stampBytes.size()),
                         target.flashFirst, target.downloadLast));
  }
  // The target programs its flash block by block: no write runs across 0x90000.
  if (lin && first < kLinBlockBoundary && last >= kLinBlockBoundary) {
    return Refuse(WholeImage(),
                  Format("The stamp at 0x%05X runs across the block boundary at 0x%05X \n "
                         "Download aborted, please check the stamp's address",
                         s.stampAddress, kLinBlockBoundary));
  }
  // The download writes its own word there after the verify.
  if (lin && first < kChecksumWordAddress + kChecksumWordBytes && last >= kChecksumWordAddress) {
    return Refuse(WholeImage(),
                  Format("The stamp at 0x%05X covers the checksum word at 0x%05X \n Download "
                         "aborted, please check the stamp's address",
                         s.stampAddress, kChecksumWordAddress));
  }
  StampClash clash;
  switch (PlaceOverErased(s.stampAddress, s.stampBytes.data(),
                          static_cast<uint32_t>(s.stampBytes.size()), clash)) {
    case StoreResult::kStored:
      break;
    case StoreResult::kDisagrees: {
      const std::string who =
          clash.line != 0 ? Format("Line %u gives", clash.line) : std::string("The file gives");
      return Refuse(LoadedFilePath(clash.file),
                    who + Format(" 0x%05X a byte other than erased flash (0xFF) where the "
                                 "stamp at 0x%05X goes \n Download aborted, please check file",
                                 clash.address, s.stampAddress),
                    clash.line);
    }
    case StoreResult::kTableFull:
      return Refuse(WholeImage(), kTextTableFull);
    case StoreResult::kBeyondAddressField:
      return Refuse(WholeImage(), kTextBeyondAddressField);
  }
  // This runs only after the stamp is stored, so the rebuilt image holds it.
  if (lin) BuildFlashImage();
  return accepted;
}

}  // namespace tolvik
