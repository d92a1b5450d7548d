#include "image/FirmwareSnapshot.h"

#include "image/ElfReader.h"
#include "platform/RegularFile.h"
#include "platform/Sha256.h"

namespace tolvik {
namespace {

struct Held {
  std::string path;
  std::string bytes;
};
std::optional<Held> held;

}  // namespace

// A file larger than any reader takes is left on the disk for the reader to refuse.
FirmwareSnapshot::FirmwareSnapshot(const std::string& path) {
  Held snapshot{path, {}};
  if (ReadRegularFile(path, kMaxElfFileBytes, snapshot.bytes) == FileReadResult::kRead) {
    held = std::move(snapshot);
  } else {
    held.reset();
  }
}

FirmwareSnapshot::~FirmwareSnapshot() { held.reset(); }

std::optional<std::string> FirmwareSnapshot::Sha256() const {
  if (!held) return std::nullopt;
  return Sha256Hex(held->bytes.data(), held->bytes.size());
}

const std::string* HeldFirmwareBytes(const std::string& path) {
  return held && held->path == path ? &held->bytes : nullptr;
}

}  // namespace tolvik
