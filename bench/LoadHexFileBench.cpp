// How long a download spends reading the HEX file before anything is sent: the
// load of a full record table, and the LIN preparation of the flash image.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "image/HexReader.h"
#include "image/ImageChecksum.h"
#include "image/RecordTable.h"
#include "state/ProjectState.h"

namespace {

// 7999 records of 8 bytes from 0x80000: the fullest table that raises no box.
std::string WriteFullTableFile() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tolvik-bench-" + std::to_string(getpid()) + ".hex"))
                               .string();
  std::ofstream out(path, std::ios::binary);
  out << ":020000028000"
      << "7C\r\n";
  for (unsigned i = 0; i < 7999; ++i) {
    const unsigned address = i * 8;
    unsigned sum = 8 + (address >> 8) + (address & 0xFF);
    char line[64];
    int n = std::snprintf(line, sizeof line, ":08%04X00", address);
    for (unsigned k = 0; k < 8; ++k) {
      const unsigned byte = (address + k) * 7 & 0xFF;
      sum += byte;
      n += std::snprintf(line + n, sizeof line - n, "%02X", byte);
    }
    std::snprintf(line + n, sizeof line - n, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    out << line;
  }
  out << ":00000001FF\r\n";
  return path;
}

class FullTable : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    path_ = WriteFullTableFile();
    tolvik::ResetProjectState(tolvik::projectState);
    tolvik::WriteStartupDefaults(tolvik::projectState, tolvik::kLinVariant);
    tolvik::projectState.hexFilePath = path_;
  }
  void TearDown(const benchmark::State&) override { std::filesystem::remove(path_); }

 private:
  std::string path_;
};

BENCHMARK_F(FullTable, LoadHexFile)(benchmark::State& state) {
  for (auto _ : state) {
    tolvik::LoadHexFile();
    if (tolvik::projectState.hexRecordCount != 7999) state.SkipWithError("load incomplete");
  }
}

BENCHMARK_F(FullTable, LinPreparation)(benchmark::State& state) {
  for (auto _ : state) {
    tolvik::LoadHexFile();
    tolvik::ClearFileWord14();
    tolvik::BuildFlashImage();
    benchmark::DoNotOptimize(tolvik::PageSum(0));
  }
}

}  // namespace
