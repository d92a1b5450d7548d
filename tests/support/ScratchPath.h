#pragma once
// A fresh directory for a test's files under the system's temporary directory, with a
// name no other test process picks: what mkdtemp gives, on Linux and on Windows.
#include <filesystem>
#include <random>
#include <string>

namespace tolvik::testing {

// Creates the directory and returns its path (no trailing separator), or "" when it
// cannot be made.
inline std::string MakeScratchDirectory(const std::string& prefix = "tolvik-test-") {
  std::random_device seed;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path =
        base / (prefix + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) return path.string();
  }
  return "";
}

}  // namespace tolvik::testing
