/*
 * Lists a download's file paths in load order; the last one begun is the file being loaded, and
 * its index is its position. An empty list or an index past the end gives 0 or an empty path.
 */
#include "image/LoadedFiles.h"

#include <vector>

namespace tolvik {
namespace {

std::vector<std::string> files;
const std::string kNone;

}  // namespace

void ForgetLoadedFiles() { files.clear(); }

uint32_t BeginLoadedFile(const std::string& path) {
  files.push_back(path);
  return static_cast<uint32_t>(files.size() - 1);
}

uint32_t CurrentFileIndex() { return files.empty() ? 0 : static_cast<uint32_t>(files.size() - 1); }

const std::string& CurrentFilePath() { return files.empty() ? kNone : files.back(); }

const std::string& LoadedFilePath(uint32_t index) {
  return index < files.size() ? files[index] : kNone;
}

uint32_t LoadedFileCount() { return static_cast<uint32_t>(files.size()); }

// The standard input path reads as <stdin>; any other path stays as given.
std::string FirmwareFileName(const std::string& path) {
  return path == kStandardInputPath ? std::string("<stdin>") : path;
}

}  // namespace tolvik
