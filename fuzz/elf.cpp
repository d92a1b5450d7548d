// The ELF reader, as the load calls it once the content says ELF.
#include <cstdint>

#include "image/ElfReader.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "support/MemoryFile.h"
#include "support/TableChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvik;
  // The file is static, so one memory file serves every input, and Hold rewrites it each time.
  static fuzz::MemoryFile file;
  SetMessageBoxSink({});
  const std::string& path = file.Hold(data, size);
  // PrepareLoad zeroes the counters before each variant reads the same bytes.
  for (const uint8_t variant : {kI2cVariant, kLinVariant}) {
    fuzz::PrepareLoad(variant, 1, path);
    BeginHexLoad();
    // Finishing happens only after a successful read. A recorded fault must leave nothing loaded,
    // and a table that does hold bytes must pass the checks with any address.
    if (LoadElfFile(path)) FinishHexLoad();
    if (!LastLoadFault().text.empty()) {
      fuzz::CheckNothingLoaded();
    } else if (projectState.hexByteCount > 0) {
      fuzz::CheckLoadedTable(fuzz::kAnyAddress);
    }
  }
  return 0;
}
