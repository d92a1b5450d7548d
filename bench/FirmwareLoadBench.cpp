// The load of a full-size LIN image (the whole window 0x80000..0x977FF) from the
// ELF file the linker wrote and from the same image as objcopy's Intel HEX: what
// reading an engineer's ELF directly costs against the HEX file it replaces.
#include <benchmark/benchmark.h>

#include <string>

#include "image/HexReader.h"
#include "state/ProjectState.h"

#ifdef TOLVIK_BENCH_FIRMWARE_DIR
namespace {

// Every byte of the 188 pages: 6016 slots of 16 bytes.
constexpr uint32_t kFullImageBytes = 96256;

void LoadFullImage(benchmark::State& state, const char* extension) {
  tolvik::ResetProjectState(tolvik::projectState);
  tolvik::WriteStartupDefaults(tolvik::projectState, tolvik::kLinVariant);
  tolvik::projectState.hexFilePath = std::string(TOLVIK_BENCH_FIRMWARE_DIR "/full") + extension;
  for (auto _ : state) {
    tolvik::LoadHexFile();
    if (tolvik::projectState.hexByteCount != kFullImageBytes)
      state.SkipWithError("load incomplete");
  }
}

void BM_LoadFullElf(benchmark::State& state) { LoadFullImage(state, ".elf"); }
void BM_LoadFullHex(benchmark::State& state) { LoadFullImage(state, ".hex"); }
BENCHMARK(BM_LoadFullElf);
BENCHMARK(BM_LoadFullHex);

}  // namespace
#endif
