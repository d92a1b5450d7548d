// The ways to a file besides Browse, and what is kept of it through the Windows
// path: a file dropped on the window, a damaged one refused before anything is
// erased, and the settings and window place read back by the next window from
// %APPDATA%\tolvik\<program>.
// windows.h first: the other headers use its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Win32Fixture.h"
#include "platform/WideText.h"

namespace tolvik::win32_testing {
namespace {

constexpr const char* kRefusedLine = "   HEX-File refused at line 2: nothing erased or programmed.";
constexpr const char* kRefusalReason = "   Reason: checksum failure";

// What Explorer hands a window when files are dropped on it.
void DropFiles(HWND window, const std::vector<std::string>& paths) {
  std::wstring list;
  for (const std::string& path : paths) list += WideFromUtf8(path) + L'\0';
  list += L'\0';
  const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  ASSERT_NE(memory, nullptr);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
              list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // The window frees it (DragFinish), as it does Explorer's.
  SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n" + line;
  return all;
}

TEST_F(Win32WindowTest, ADroppedFileBecomesTheFileAndTheNextWindowOpensOnIt) {
  MainDialog& window = OpenWindow(kI2cVariant);
  const std::string file = ExampleFile(kI2cVariant);
  DropFiles(window.Handle(), {file});
  EXPECT_EQ(ControlText(kIdFileEdit), file);
  EXPECT_FALSE(Contains(LogLines(), kRefusalReason));
  // Kept where Windows keeps a user's settings, in the Linux file's bytes.
  const std::string settings = SettingsPath(kI2cVariant);
  EXPECT_EQ(settings.rfind(directory_ + "\\appdata\\tolvik\\dormex\\", 0), 0u) << settings;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(WideFromUtf8(settings))));

  // The window's place is remembered with it.
  SetWindowPos(window.Handle(), nullptr, 40, 30, 900, 600, SWP_NOZORDER);
  RECT before{};
  GetWindowRect(window.Handle(), &before);
  SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(window.Closed());
  CloseWindow();
  // Beside the settings, never in the current directory.
  const std::string folder = settings.substr(0, settings.rfind('\\') + 1);
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(WideFromUtf8(folder + "dormex-window.conf"))));

  MainDialog& next = OpenWindow(kI2cVariant);
  EXPECT_EQ(ControlText(kIdFileEdit), file);
  RECT after{};
  GetWindowRect(next.Handle(), &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32WindowTest, SeveralFilesDroppedAtOnceChangeNothing) {
  MainDialog& window = OpenWindow(kI2cVariant);
  const std::vector<std::string> before = LogLines();
  DropFiles(window.Handle(), {ExampleFile(kI2cVariant), ExampleFile(kLinVariant)});
  EXPECT_EQ(ControlText(kIdFileEdit), "");
  EXPECT_EQ(LogLines(), before);
}

TEST_F(Win32WindowTest, ADamagedFileIsRefusedAndFlashErasesNothing) {
  // The second record's checksum is wrong.
  const std::string damaged = WriteFile("damaged.hex",
                                        ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                                        ":10001000101112131415161718191A1B1C1D1E1F00\r\n"
                                        ":00000001FF\r\n");
  ConnectSimulator(kI2cVariant);
  WriteSettings("", kI2cVariant);
  MainDialog& window = OpenWindow(kI2cVariant);
  DropFiles(window.Handle(), {damaged});
  // Judged at once, by the download's own check.
  const std::vector<std::string> judged = LogLines();
  ASSERT_GE(judged.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(judged.end() - 2, judged.end()),
            (std::vector<std::string>{kRefusedLine, kRefusalReason}))
      << Joined(judged);

  const std::vector<uint8_t> flashBefore = Simulator().Flash();
  Click(kIdStart);
  Click(kIdFlash);
  const std::vector<std::string> log = LogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string(kRefusedLine)), 2) << Joined(log);
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("Erasing") != std::string::npos;
  }));
  EXPECT_EQ(log.back().rfind("   damaged.hex: failed during ", 0), 0u) << log.back();
  EXPECT_EQ(Simulator().Flash(), flashBefore);
}

}  // namespace
}  // namespace tolvik::win32_testing
