// A file chosen by Browse, a drop or the recent files: judged at once by the
// download's own check, and remembered beside the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppFixture.h"
#include "e2e/HexImage.h"
#include "platform/Format.h"
#include "settings/SettingsFile.h"
#include "state/WindowOps.h"
#include "support/RefusalReason.h"

namespace tolvik::testing {
namespace {

using e2e::HexImage;
using e2e::ReadBytes;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct ChosenCase {
  const char* name;
  uint8_t variant;
  // Writes the file into `dir` and returns its path.
  std::string (*make)(const ScratchDir& dir);
  std::vector<std::string> boxes;
  // The line after the two connect hints; FACTS is replaced by the expected facts.
  std::string line;
  // For a refused file, what the system said when it could not open it.
  std::string cause = "";
};

std::string GoodI2cHex(const ScratchDir& dir) {
  HexImage().Fill(0x100, 600, 3).WriteTo(dir / "good.hex");
  return dir / "good.hex";
}

std::string GoodLinHex(const ScratchDir& dir) {
  HexImage().Fill(0x80000, 40, 9).WriteTo(dir / "good-lin.hex");
  return dir / "good-lin.hex";
}

std::string BadLineHex(const ScratchDir& dir) {
  WriteText(dir / "bad.hex", ":020000040000FA\r\n:10000000ZZ\r\n:00000001FF\r\n");
  return dir / "bad.hex";
}

// An object file for a PC, not for the target.
std::string ForeignElf(const ScratchDir& dir) {
  std::string elf(52, '\0');
  const unsigned char header[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
  std::copy(std::begin(header), std::end(header), elf.begin());
  elf[16] = 1;   // relocatable
  elf[18] = 3;   // x86
  elf[20] = 1;   // version
  elf[40] = 52;  // header size
  WriteText(dir / "pc.o", elf);
  return dir / "pc.o";
}

std::string Missing(const ScratchDir& dir) { return dir / "gone.hex"; }

const ChosenCase kChosenCases[] = {
    {"I2cHex",
     kI2cVariant,
     GoodI2cHex,
     {},
     "   Intel HEX: 600 bytes in 2 pages, 0x00100 to 0x00357"},
    {"LinHex", kLinVariant, GoodLinHex, {}, "FACTS"},
    {"BadLine",
     kI2cVariant,
     BadLineHex,
     {"Invalid line in HEX-File"},
     "   HEX-File refused at line 2: nothing erased or programmed."},
    {"ForeignElf",
     kI2cVariant,
     ForeignElf,
     {"ELF-File is not 32-bit little-endian ARM"},
     "   File refused: nothing erased or programmed."},
    {"Missing",
     kLinVariant,
     Missing,
     {"File Open Error"},
     "   HEX-File refused: nothing erased or programmed.",
     testing::kMissingFileCause},
};

class ChosenFile : public AppTest, public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(ChosenFile, IsJudgedAtOnceByTheDownloadsOwnCheck) {
  const ChosenCase& c = GetParam();
  DownloaderDialog& dialog = StartUp(c.variant);
  const std::string path = c.make(dir);
  view.chosenFiles.push_back(path);
  dialog.OnBrowse();

  std::string line = c.line;
  if (line == "FACTS") {
    // 40 bytes at 0x80000 and the word the calculated checksum puts at 0x14.
    std::vector<uint8_t> flash = HexImage().Fill(0x80000, 40, 9).ExpectedFlash(0x80000, 512);
    for (int i = 0x14; i < 0x18; ++i) flash[i] = 0xFF;
    line = Format("   Intel HEX: 40 bytes in 1 page, 0x80000 to 0x80027, checksum word 0x%08X",
                  HexImage::PageZeroSumWithoutWord14(flash));
  }
  std::vector<std::string> log = {kHintConnect, kHintPressDownload, line};
  // A refused file: why, below, where a saved log keeps it.
  if (!c.boxes.empty()) log.push_back(RefusalReason(c.boxes.back(), c.cause));
  EXPECT_EQ(view.log, log);
  EXPECT_EQ(view.boxes, c.boxes);
  // Refused or not, it is the file Flash loads now and the one the box shows.
  EXPECT_EQ(projectState.hexFilePath, path);
  EXPECT_EQ(view.texts[kIdFileEdit], path);
}

INSTANTIATE_TEST_SUITE_P(Files, ChosenFile, ::testing::ValuesIn(kChosenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, BrowseOpensAtTheFileInUse) {
  SaveSettingsFile(1, "/data/fw/board.hex");
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  dialog.OnBrowse();
  ASSERT_EQ(view.chooserRequests.size(), 1u);
  EXPECT_EQ(view.chooserRequests[0].initialPath, "/data/fw/board.hex");
}

TEST_F(AppTest, RecentFilesAndTheWindowsPlaceAreKeptBesideTheSettings) {
  SaveSettingsFile(1, "");
  const std::vector<uint8_t> settingsBefore = ReadBytes(dir / "tolvik.ini");
  DownloaderDialog& first = StartUp(kI2cVariant);
  EXPECT_TRUE(first.RecentFiles().empty());
  EXPECT_FALSE(first.RememberedGeometry());
  for (const char* file : {"/fw/a.hex", "/fw/b.hex", "/fw/a.hex", "/fw/c\nd.hex"}) {
    first.OnFileChosen(file);
  }
  first.RememberGeometry({40, 30, 900, 500});

  // The settings file has its own layout, with nothing new in it: the path is the
  // only change (one length byte and its characters where the empty one was).
  const std::vector<uint8_t> settingsAfter = ReadBytes(dir / "tolvik.ini");
  EXPECT_EQ(settingsAfter.size(), settingsBefore.size() + std::string("/fw/c\nd.hex").size());
  EXPECT_EQ(projectState.hexFilePath, "/fw/c\nd.hex");

  ResetProjectState(projectState);
  DownloaderDialog& next = StartUp(kI2cVariant);
  // A path with a line break is used, but cannot be kept in a file of lines.
  EXPECT_EQ(next.RecentFiles(), (std::vector<std::string>{"/fw/a.hex", "/fw/b.hex"}));
  ASSERT_TRUE(next.RememberedGeometry());
  EXPECT_EQ(next.RememberedGeometry()->width, 900);
  EXPECT_EQ(next.RememberedGeometry()->y, 30);
  // The other program keeps its own.
  ResetProjectState(projectState);
  EXPECT_TRUE(StartUp(kLinVariant).RecentFiles().empty());

  // Only so many are kept; damaged lines are passed over.
  std::string text = "geometry=1,2,x\nnonsense\n";
  for (int i = 0; i < 12; ++i) text += "recent=/fw/" + std::to_string(i) + ".hex\r\n";
  WriteText(dir / "dormex-window.conf", text);
  ResetProjectState(projectState);
  DownloaderDialog& third = StartUp(kI2cVariant);
  EXPECT_FALSE(third.RememberedGeometry());
  ASSERT_EQ(third.RecentFiles().size(), kRecentFilesKept);
  EXPECT_EQ(third.RecentFiles().front(), "/fw/0.hex");
}

TEST_F(AppTest, AFileCannotBeChosenWhileACommandRuns) {
  SaveSettingsFile(1, "/fw/in-use.hex");
  DownloaderDialog& dialog = StartUp(kI2cVariant);
  PlugIn(SimConfig{});
  bool refused = false;
  SetMessagePump([&] { refused = refused || !dialog.OnFileChosen("/fw/other.hex"); });
  dialog.OnStart();
  SetMessagePump({});
  EXPECT_TRUE(refused);
  EXPECT_EQ(projectState.hexFilePath, "/fw/in-use.hex");
  EXPECT_TRUE(dialog.OnFileChosen("/fw/other.hex"));
}

}  // namespace
}  // namespace tolvik::testing
