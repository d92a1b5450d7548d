#pragma once
#include <cstdio>
#include <cstdlib>

// A fuzz target's own check beyond "no crash": a broken promise of the code under
// test ends the run as a crash would, so libFuzzer keeps the input and the replay
// of the corpus fails.
#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::tolvik::fuzz::CheckFailed(#condition, __FILE__, __LINE__))

namespace tolvik::fuzz {

[[noreturn]] inline void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace tolvik::fuzz
