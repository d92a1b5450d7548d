/*
 * Tests flash image files for the simulator. SaveFlashFile writes the bytes as they are.
 * LoadFlashFile accepts a file only if its size matches the flash size for the given bus and cpu,
 * and leaves its output untouched when it refuses. A SimulatedDongle given the loaded bytes as
 * initialFlash starts with exactly them. Without a file, the default target's flash is 63488 bytes
 * of 0xFF at base 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "sim/Simulator.h"
#include "support/NonRegularFiles.h"
#include "support/ScratchPath.h"

namespace tolvik {
namespace {

using testing::MakeScratchDirectory;
using testing::NonRegularFiles;

// The process id in the name keeps test processes that run at once from sharing a file.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("tolvik-sim-") + std::to_string(::getpid()) + "-" + name))
      .string();
}

TEST(SimFlashFile, RoundTripsTheWholeWindowIntoANewTarget) {
  std::vector<uint8_t> image(96256);
  // Each byte is (i * 31 + i / 256) mod 256, so a shifted or misplaced byte changes the
  // comparison. For example, byte 256 holds 0x01.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
  std::string path = TempPath("5512.bin");
  std::string error;
  ASSERT_EQ(SaveFlashFile(path, image, error), 1) << error;
  EXPECT_EQ(std::filesystem::file_size(path), 96256u);

  std::vector<uint8_t> loaded;
  ASSERT_EQ(LoadFlashFile(path, SimVariant::kLin, SimCpu::k5512, loaded, error), 1) << error;
  EXPECT_EQ(loaded, image);

  VirtualClock clock;
  SimConfig config;
  config.variant = SimVariant::kLin;
  config.cpu = SimCpu::k5512;
  config.initialFlash = loaded;
  config.clock = &clock;
  SimulatedDongle device(config);
  EXPECT_EQ(device.Flash(), image);

  // The same file is the wrong size for a 5510 or an I2C target.
  std::vector<uint8_t> untouched = {1, 2, 3};
  // For a LIN 5510 the load is refused. The error names both the file's 96256 bytes and the
  // expected 63488, and untouched keeps {1, 2, 3}.
  EXPECT_EQ(LoadFlashFile(path, SimVariant::kLin, SimCpu::k5510, untouched, error), 0);
  EXPECT_NE(error.find("96256"), std::string::npos) << error;
  EXPECT_NE(error.find("63488"), std::string::npos) << error;
  EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(LoadFlashFile(path, SimVariant::kI2c, SimCpu::k5512, untouched, error), 0);
  std::filesystem::remove(path);
}

TEST(SimFlashFile, ReportsFilesThatCannotBeOpenedOrWritten) {
  std::vector<uint8_t> flash;
  std::string error;
  EXPECT_EQ(LoadFlashFile(TempPath("missing.bin"), SimVariant::kI2c, SimCpu::k5510, flash, error),
            0);
  EXPECT_NE(error.find("missing.bin"), std::string::npos) << error;
  // Neither a device that never ends nor a pipe is read (a pipe without a writer
  // would block the open).
  const std::string scratch = MakeScratchDirectory();
  ASSERT_FALSE(scratch.empty());
  const NonRegularFiles special(scratch);
  ASSERT_TRUE(special.Made());
  // Every non-regular path is refused with "not a regular file", and flash stays empty.
  for (const std::string& path : special.Paths()) {
    SCOPED_TRACE(path);
    error.clear();
    EXPECT_EQ(LoadFlashFile(path, SimVariant::kI2c, SimCpu::k5510, flash, error), 0);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(flash.empty());
  }
  std::filesystem::remove_all(scratch);
  error.clear();
  // Saving into a directory that does not exist fails and sets an error.
  EXPECT_EQ(SaveFlashFile("/nonexistent-dir/flash.bin", std::vector<uint8_t>(10), error), 0);
  EXPECT_FALSE(error.empty());
}

TEST(SimFlashFile, NoFileMeansAnErasedFlash) {
  VirtualClock clock;
  SimConfig config;
  config.clock = &clock;
  SimulatedDongle device(config);
  EXPECT_EQ(device.Flash(), std::vector<uint8_t>(63488, 0xFF));
  EXPECT_EQ(device.FlashBase(), 0u);
}

}  // namespace
}  // namespace tolvik
