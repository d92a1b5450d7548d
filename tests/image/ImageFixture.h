#pragma once
// A clean project state of one variant, with every message box recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/HexFileBuilder.h"
#include "image/HexReader.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik::testing {

class ImageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVariant(kI2cVariant);
    SetMessageBoxSink([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override { SetMessageBoxSink({}); }

  // A freshly started program of that variant.
  void UseVariant(uint8_t variant) {
    ResetProjectState(projectState);
    WriteStartupDefaults(projectState, variant);
  }

  // Writes the lines to a file and loads it as a download does.
  void Load(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
    projectState.hexFilePath =
        dir.Write("f" + std::to_string(fileSerial++) + ".hex", lines, lineEnd);
    LoadHexFile();
  }

  // The data of the used slots, laid end to end.
  static std::vector<uint8_t> TableBytes() {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < projectState.hexRecordCount; ++i) {
      const HexRecord& r = projectState.HexRecordTable[i];
      bytes.insert(bytes.end(), r.data, r.data + r.length);
    }
    return bytes;
  }

  static std::vector<size_t> MarkedPages() {
    std::vector<size_t> pages;
    for (size_t i = 0; i < kPageMapEntries; ++i) {
      if (projectState.PageMap[i]) pages.push_back(i);
    }
    return pages;
  }

  static void ExpectSlot(size_t slot, uint32_t address, const std::vector<uint8_t>& data) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const HexRecord& r = projectState.HexRecordTable[slot];
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.Address(), address);
    EXPECT_EQ(std::vector<uint8_t>(r.data, r.data + r.length), data);
  }

  static void ExpectTerminatorAt(size_t slot) {
    const HexRecord& r = projectState.HexRecordTable[slot];
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.Address(), 0u);
  }

  ScratchDir dir;
  std::vector<std::string> boxes;
  int fileSerial = 0;
};

}  // namespace tolvik::testing
