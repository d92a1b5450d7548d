#include "image/BinaryReader.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "image/ImageBytes.h"
#include "image/RecordTable.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// Every slot but the terminator full: no binary larger than this can be stored.
constexpr uintmax_t kMostTableBytes = (kHexRecordSlots - 1) * kHexRecordDataBytes;

}  // namespace

void LoadBinaryFile(const std::string& path, uint32_t base) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  std::ifstream file;
  if (!error) file.open(path, std::ios::in | std::ios::binary);
  if (!file.is_open()) {
    ShowMessageBox("File Open Error");
    return;
  }
  if (size > kMostTableBytes) {
    RefuseImageLoad("HEX-File too large");
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.gcount() != static_cast<std::streamsize>(bytes.size())) {
    RefuseImageLoad("File Open Error");
    return;
  }
  if (!StoreImageBytes(base, bytes.data(), bytes.size())) return;
  FinishHexLoad();
}

}  // namespace tolvik
