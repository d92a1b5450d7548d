// The main window's ways besides its buttons: the About item in the system menu,
// the context menu (the log's Copy, Copy All and Save Log..., the recent files, the
// About item), and a file dropped on the window.
// windows.h first: the other headers use its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstring>
#include <cwctype>
#include <filesystem>

#include "platform/SaveFile.h"
#include "platform/Utf8Path.h"
#include "platform/WideText.h"
#include "state/ProjectState.h"
#include "win32/MainDialog.h"
#include "win32/Win32Text.h"

namespace tolvik {
namespace {

// String 101: the About item the window adds to its system menu.
constexpr const char* kAboutItemText =
    "Inf&o \xFC"
    "ber PRAVEK...";

enum MenuCommand : UINT {
  kMenuCopy = 1,
  kMenuCopyAll,
  kMenuSaveLog,
  kMenuAbout,
  kMenuFirstRecentFile,  // and one more for each recent file
};

}  // namespace

void MainDialog::AddSystemMenuItem() {
  HMENU system = GetSystemMenu(dialog_, FALSE);
  if (system == nullptr) return;
  AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(system, MF_STRING, kAboutSystemCommand, WideFromCp1252(kAboutItemText).c_str());
}

void MainDialog::ShowContextMenu(POINT at) {
  // From the keyboard (Shift+F10, the menu key) the menu opens at the log.
  if (at.x == -1 && at.y == -1) {
    RECT log{};
    GetWindowRect(Control(kIdLog), &log);
    at = {log.left, log.top};
  }
  const bool idle = !logic_.Busy();
  const bool selected = SendMessageW(Control(kIdLog), LB_GETSELCOUNT, 0, 0) > 0;
  HMENU menu = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (selected ? 0 : MF_GRAYED), kMenuCopy, L"&Copy");
  AppendMenuW(menu, MF_STRING, kMenuCopyAll, L"Copy &All");
  // Each of these would wait for a person (a file dialog, a modal box) and with it
  // hold up the command; a recent file would change the file under it.
  AppendMenuW(menu, MF_STRING | (idle ? 0 : MF_GRAYED), kMenuSaveLog, L"&Save Log...");
  const std::vector<std::string>& files = logic_.RecentFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code error;
    // Gone since: shown, so the list does not jump about, but not offered.
    const bool there = std::filesystem::exists(PathFromUtf8(files[i]), error);
    AppendMenuW(recent, MF_STRING | (there ? 0 : MF_GRAYED),
                kMenuFirstRecentFile + static_cast<UINT>(i), WideFromUtf8(files[i]).c_str());
  }
  if (files.empty()) AppendMenuW(recent, MF_STRING | MF_GRAYED, 0, L"No recent files");
  AppendMenuW(menu, MF_POPUP | (idle ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(recent),
              L"&Recent Files");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | (idle ? 0 : MF_GRAYED), kMenuAbout,
              WideFromCp1252(kAboutItemText).c_str());
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, dialog_, nullptr);
  DestroyMenu(menu);  // and the recent files' menu in it
  switch (chosen) {
    case 0:
      return;
    case kMenuCopy:
      CopyLog(true);
      return;
    case kMenuCopyAll:
      CopyLog(false);
      return;
    case kMenuSaveLog:
      SaveLog();
      return;
    case kMenuAbout:
      RunAboutBox();
      return;
    default:
      if (chosen >= kMenuFirstRecentFile && chosen - kMenuFirstRecentFile < files.size()) {
        const std::string file = files[chosen - kMenuFirstRecentFile];
        if (!logic_.Busy()) logic_.OnFileChosen(file);
      }
      return;
  }
}

std::wstring MainDialog::LogText(bool selectedOnly) const {
  const std::vector<std::wstring> lines = LogLines();
  HWND log = Control(kIdLog);
  std::wstring text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (selectedOnly && SendMessageW(log, LB_GETSEL, i, 0) <= 0) continue;
    text += lines[i];
    text += L'\n';
  }
  return text;
}

void MainDialog::CopyLog(bool selectedOnly) {
  // Windows programs take text from the clipboard with CR LF between lines.
  std::wstring text;
  for (wchar_t c : LogText(selectedOnly)) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  if (!OpenClipboard(dialog_)) return;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

void MainDialog::SaveLog() {
  if (logic_.Busy() || !hooks_.chooseSaveFile) return;
  std::wstring lowered = baseTitle_;
  for (wchar_t& c : lowered) c = static_cast<wchar_t>(towlower(c));
  const std::filesystem::path folder = PathFromUtf8(projectState.hexFilePath).parent_path();
  const std::string suggested = Utf8FromPath(folder / (lowered + L"-log.txt"));
  const std::optional<std::string> path = hooks_.chooseSaveFile(dialog_, L"Save Log", suggested);
  if (!path) return;
  // The same bytes as the Linux window saves: UTF-8, one line each.
  if (!SaveFileContents(*path, Utf8FromWide(LogText(false))) && hooks_.messageBox) {
    std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(dialog_)) + 1, L'\0');
    caption.resize(static_cast<size_t>(
        GetWindowTextW(dialog_, caption.data(), static_cast<int>(caption.size()))));
    hooks_.messageBox(dialog_, caption, L"The log could not be saved to " + WideFromUtf8(*path));
  }
}

bool MainDialog::DropFile(const std::string& path) {
  // A download under way keeps its file.
  if (logic_.Busy() || !logic_.OnFileChosen(path)) return false;
  SetForegroundWindow(dialog_);
  return true;
}

void MainDialog::OnDrop(HDROP drop) {
  // One file, or nothing: which of several was meant is not the program's to guess.
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(path), error)) {
      DropFile(Utf8FromWide(path));
    }
  }
  DragFinish(drop);
}

}  // namespace tolvik
