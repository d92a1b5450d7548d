// The firmware load as a download meets it: the format found from the content
// (Intel HEX, S-records, ELF, raw binary), the reader it calls for, then the check
// before anything is sent, in both variants, with and without a --base. An accepted
// file lies wholly in the variant's flash window; a refused one leaves nothing.
#include <cstdint>
#include <optional>

#include "download/FileCheck.h"
#include "image/RecordTable.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "support/FuzzCheck.h"
#include "support/MemoryFile.h"
#include "support/TableChecks.h"

namespace {

using namespace tolvik;

struct Setting {
  uint8_t variant;
  uint8_t largeFlash;
  std::optional<uint32_t> base;
};

const Setting kSettings[] = {
    {kI2cVariant, 1, std::nullopt},
    {kI2cVariant, 1, 0},
    {kLinVariant, 0, std::nullopt},
    {kLinVariant, 1, kLinFlashBase},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryFile file;
  SetMessageBoxSink({});
  const std::string& path = file.Hold(data, size);
  for (const Setting& setting : kSettings) {
    fuzz::PrepareLoad(setting.variant, setting.largeFlash, path);
    projectState.binaryBase = setting.base;
    const FileVerdict verdict = LoadFileForDownload(setting.variant);
    if (verdict.accepted) {
      fuzz::CheckLoadedTable(fuzz::DownloadWindow(setting.variant, setting.largeFlash));
    } else {
      FUZZ_CHECK(!verdict.text.empty() || verdict.noData);
      fuzz::CheckNothingLoaded();
    }
  }
  return 0;
}
