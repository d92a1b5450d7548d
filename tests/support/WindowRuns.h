#pragma once
// Whole runs of the desktop window through the simulator, as a user makes them:
// the window opens on the variant's demonstration file (configured, USB, program
// and verify on), then Start, Flash and Run are clicked. Each run's log, line for
// line, is what the window must show afterwards. The Qt window's tests (tests/gui)
// and the Windows dialog's tests (tests/win32) read this one table, so the two
// front ends cannot word a line differently.
#include <cstdint>
#include <ostream>
#include <regex>
#include <span>
#include <string>
#include <vector>

namespace tolvik::testing {

// Stand-ins in the expected lines: the path of the file as the window was given
// it, and the time of day a Flash ends at ("14:03:27").
inline constexpr const char* kRunFilePlaceholder = "{file}";
inline constexpr const char* kRunTimePlaceholder = "{time}";

struct WindowRun {
  const char* name;
  uint8_t variant;  // 0 DORMEX (I2C), 1 VELKAN (LIN)
  const char* exampleFile;
  std::span<const char* const> log;
};

inline constexpr const char* kDormexRunLog[] = {
    "   Please connect test board to USB",
    "   Press Download and pulse Reset on Hardware before click Start",
    "Connected to 5512 SIM KERNEL V1.02   ",
    "Programm...",
    "   Erasing 14 pages of 512 bytes each.",
    "   Programming ... 7104 bytes",
    "   Download complete",
    "   Verifying ... 7104 bytes",
    "   Verify Complete.",
    "   Click Run to run program.",
    "   File: {file}, 19993 bytes, SHA-256 b72b1a6131aa",
    "   dormex-demo.hex: flashed 7104 bytes in 2.1 s (3.4 kB/s), verified, {time}",
    "ARM running ...",
    " ",
    "   For new Download",
    "   Press Download and pulse Reset on Hardware before click Start",
};

inline constexpr const char* kVelkanRunLog[] = {
    "   Please connect test board to USB",
    "   Press Download and pulse Reset on Hardware before click Start",
    "Connected to  5512",
    "Programm...",
    "   Erasing 9 pages of 512 bytes each.",
    "   Programming ... 4544 bytes",
    "   Download complete",
    "   Verifying ... 4544 bytes",
    "   Verify Complete, writing Checksum.",
    "   Writing Checksum ok",
    "   File: {file}, 12810 bytes, SHA-256 525bf7cc0070",
    "   velkan-demo.hex: flashed 4544 bytes in 4.5 s (1.0 kB/s), verified, {time}",
    "Kernel restart",
    " ",
    "   For new Download",
    "   Press Download and pulse Reset on Hardware before click Start",
};

inline constexpr WindowRun kWindowRuns[] = {
    {"Dormex", 0, "dormex-demo.hex", kDormexRunLog},
    {"Velkan", 1, "velkan-demo.hex", kVelkanRunLog},
};

// A case is named by its run, never by a print of its bytes.
inline void PrintTo(const WindowRun& run, std::ostream* out) { *out << run.name; }

// The first line where `log` (UTF-8) departs from `run`, described for a failure
// message; empty when every line is as expected.
inline std::string RunLogDifference(const WindowRun& run, const std::vector<std::string>& log,
                                    const std::string& filePath) {
  const std::regex timeOfDay("[0-9]{2}:[0-9]{2}:[0-9]{2}");
  auto describe = [&](size_t line) {
    std::string all;
    for (const std::string& text : log) all += "\n    \"" + text + "\",";
    return "line " + std::to_string(line + 1) + " differs; the whole log:" + all;
  };
  for (size_t i = 0; i < run.log.size() || i < log.size(); ++i) {
    if (i >= run.log.size() || i >= log.size()) return describe(i);
    std::string expected = run.log[i];
    const size_t file = expected.find(kRunFilePlaceholder);
    if (file != std::string::npos) {
      expected.replace(file, std::string(kRunFilePlaceholder).size(), filePath);
    }
    const size_t time = expected.find(kRunTimePlaceholder);
    if (time == std::string::npos) {
      if (expected != log[i]) return describe(i);
      continue;
    }
    const std::string before = expected.substr(0, time);
    const std::string after = expected.substr(time + std::string(kRunTimePlaceholder).size());
    const std::string& actual = log[i];
    const bool same = actual.size() == before.size() + 8 + after.size() &&
                      actual.compare(0, before.size(), before) == 0 &&
                      actual.compare(actual.size() - after.size(), after.size(), after) == 0 &&
                      std::regex_match(actual.substr(before.size(), 8), timeOfDay);
    if (!same) return describe(i);
  }
  return "";
}

}  // namespace tolvik::testing
