#include "image/FirmwareSnapshot.h"

#include <utility>

#include "image/ElfReader.h"
#include "image/LoadedFiles.h"
#include "platform/RegularFile.h"
#include "platform/Sha256.h"

namespace tolvik {
namespace {

struct Held {
  std::string path;
  std::optional<std::string> bytes;
};
std::vector<Held> held;
std::optional<std::string> standardInput;

}  // namespace

// A file larger than any reader takes is left on the disk for the reader to refuse.
FirmwareSnapshot::FirmwareSnapshot(const std::vector<std::string>& paths) {
  held.clear();
  for (const std::string& path : paths) {
    Held snapshot{path, std::nullopt};
    // Standard input's bytes are held already, for the whole process.
    if (std::string bytes; !(path == kStandardInputPath && standardInput) &&
                           ReadRegularFile(path, kMaxElfFileBytes, bytes) == FileReadResult::kRead) {
      snapshot.bytes = std::move(bytes);
    }
    held.push_back(std::move(snapshot));
  }
}

FirmwareSnapshot::~FirmwareSnapshot() { held.clear(); }

std::vector<std::optional<std::string>> FirmwareSnapshot::Sha256s() const {
  std::vector<std::optional<std::string>> sums;
  for (const Held& file : held) {
    const std::string* bytes = file.bytes ? &*file.bytes : HeldFirmwareBytes(file.path);
    sums.push_back(bytes ? std::optional<std::string>(Sha256Hex(bytes->data(), bytes->size()))
                         : std::nullopt);
  }
  return sums;
}

std::optional<std::string> FirmwareSnapshot::Sha256() const {
  const auto sums = Sha256s();
  return sums.empty() ? std::nullopt : sums.front();
}

const std::string* HeldFirmwareBytes(const std::string& path) {
  for (const Held& file : held) {
    if (file.path == path && file.bytes) return &*file.bytes;
  }
  // Standard input cannot be read again from the disk.
  if (path == kStandardInputPath && standardInput) return &*standardInput;
  return nullptr;
}

void HoldStandardInputFirmware(std::string bytes) { standardInput = std::move(bytes); }

const std::string* StandardInputFirmware() { return standardInput ? &*standardInput : nullptr; }

}  // namespace tolvik
