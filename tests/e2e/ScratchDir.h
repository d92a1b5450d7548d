#pragma once
#include <filesystem>
#include <random>
#include <string>

namespace tolvik::e2e {

// A fresh directory for one test's files, removed with everything in it when the
// test ends. Each test gets its own, so tests running side by side never meet.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("tolvik-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // The directory as the program names its own: ending in '/'.
  std::string AsProgramDirectory() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

}  // namespace tolvik::e2e
