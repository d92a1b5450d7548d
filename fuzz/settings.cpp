// The settings file: its decoder, and the load the programs run at start-up. What
// decodes encodes to bytes that decode to the same settings.
#include <cstdint>
#include <string>

#include "platform/MessageBox.h"
#include "settings/SettingsArchive.h"
#include "settings/SettingsFile.h"
#include "state/ProjectState.h"
#include "support/FuzzCheck.h"
#include "support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvik;
  static fuzz::MemoryFile file;
  SetMessageBoxSink({});
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  PersistedSettings decoded;
  if (DecodeSettings(bytes, decoded)) {
    const std::string encoded = EncodeSettings(decoded);
    PersistedSettings again;
    FUZZ_CHECK(DecodeSettings(encoded, again) == 1);
    FUZZ_CHECK(EncodeSettings(again) == encoded);
  }

  ApplyPersistedSettings(PersistedSettings{}, projectState);
  projectState.settingsPath = file.Hold(data, size);
  projectState.exeDirectory = "/nonexistent-tolvik-fuzz/";
  const int loaded = LoadSettings();
  FUZZ_CHECK(loaded == (size <= kSettingsFileMaxBytes && DecodeSettings(bytes, decoded) ? 1 : 0));
  return 0;
}
