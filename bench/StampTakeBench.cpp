// What a board's own value costs: one take from a counter file on the disk (lock,
// read, a flushed new copy renamed over it, the folder flushed), to set against
// the seconds a flash takes (SimulatorBench, docs: 2.15 s for the I2C demonstration
// file). The counter lies in the working directory: on the disk a line would use,
// not in a temporary file system that flushes nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "stamp/CounterFile.h"
#include "stamp/CounterSource.h"
#include "stamp/ListSource.h"

namespace {

std::string BenchFile(const char* name, const std::string& text) {
  const std::string path = std::string("tolvik-bench-") + std::to_string(getpid()) + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void CounterTake(benchmark::State& state) {
  const std::string path =
      BenchFile(".cnt", tolvik::CounterText(tolvik::Counter{1, 1, UINT64_MAX - 1}));
  tolvik::CounterSource counter(path,
                                tolvik::StampPlace{0x7F00, 8, tolvik::StampForm::kLittleEndian});
  for (auto _ : state) {
    const tolvik::StampTake take = counter.Take();
    if (!take.value) state.SkipWithError(take.error.c_str());
    benchmark::DoNotOptimize(take.value);
  }
  std::filesystem::remove(path);
}
BENCHMARK(CounterTake)->Unit(benchmark::kMillisecond)->UseRealTime();

// A shift's list of MAC addresses, taken line by line from the front.
void ListTake(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "00:1A:2B:3C:%02X:%02X\n", i >> 8, i & 0xFF);
    text += line;
  }
  const std::string path = BenchFile(".list", text);
  std::string error;
  auto list = tolvik::ListSource::Open(
      path, tolvik::StampPlace{0x7F00, 6, tolvik::StampForm::kBigEndian}, error);
  if (!list) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    const tolvik::StampTake take = list->Take();
    if (!take.value) state.SkipWithError(take.error.c_str());
    benchmark::DoNotOptimize(take.value);
  }
  std::filesystem::remove(path);
}
BENCHMARK(ListTake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

}  // namespace
