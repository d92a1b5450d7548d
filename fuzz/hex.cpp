// The Intel HEX reader: each line as the reader parses it, and the whole file as
// LoadHexFile reads it in both variants. An accepted file's table agrees with
// itself; a refused one leaves nothing.
#include <cstdint>
#include <string_view>

#include "image/HexReader.h"
#include "image/LoadFault.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"
#include "support/FuzzCheck.h"
#include "support/MemoryFile.h"
#include "support/TableChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvik;
  static fuzz::MemoryFile file;
  SetMessageBoxSink({});

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    uint32_t address = 0;
    uint32_t count = 0;
    uint8_t bytes[kMaxRecordDataBytes];
    projectState.segmentBase = 0;
    const HexLineResult result =
        ParseHexLine(text.substr(start, end - start), address, count, bytes);
    if (result != HexLineResult::kGood) FUZZ_CHECK(count == 0);
    FUZZ_CHECK(count <= kMaxRecordDataBytes);
    if (count > 0) FUZZ_CHECK(address <= 0xFFFF);
    start = end + 1;
  }

  const std::string& path = file.Hold(data, size);
  for (const uint8_t variant : {kI2cVariant, kLinVariant}) {
    fuzz::PrepareLoad(variant, 1, path);
    LoadHexFile();
    if (LastLoadFault().text.empty() && projectState.hexByteCount > 0) {
      fuzz::CheckLoadedTable(fuzz::kAnyAddress);
    } else if (!LastLoadFault().text.empty()) {
      fuzz::CheckNothingLoaded();
    }
  }
  return 0;
}
