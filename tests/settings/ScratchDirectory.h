/*
 * Gives a test its own directory and deletes the whole tree when the object goes away, plus
 * helpers that read and write files as raw bytes.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Utf8Path.h"
#include "support/ScratchPath.h"

namespace tolvik::testing {

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() : path_(MakeScratchDirectory()) {}
  ~ScratchDirectory() {
    // Errors are swallowed so the destructor cannot throw.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(PathFromUtf8(path_), ignored);
  }
  // A copy would delete the same directory twice.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The directory, ending in '/'.
  std::string Dir() const { return path_ + "/"; }
  std::string Path(const std::string& name) const { return Dir() + name; }

 private:
  std::string path_;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  // A file that cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement; a write failure goes unreported.
  std::ofstream(PathFromUtf8(path), std::ios::binary) << bytes;
}

}  // namespace tolvik::testing
