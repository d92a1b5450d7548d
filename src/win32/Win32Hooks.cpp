/*
 * Supplies the system dialogs behind Win32Hooks and turns paired filter strings into the common
 * dialog's NUL-separated form. Both file choosers split a starting path into folder and name,
 * prefill a long-path buffer with the name and leave the working directory unchanged.
 */
#include "win32/Win32Hooks.h"

#include <commdlg.h>

#include <filesystem>

#include "platform/Utf8Path.h"
#include "platform/WideText.h"
#include "win32/Win32Text.h"

namespace tolvik {
namespace {

// Room for a long path (\\?\ and 32767 characters).
constexpr DWORD kPathRoom = 32768;

void ShowSystemMessageBox(HWND owner, const std::wstring& caption, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

// The folder to open in and the name to offer, from a path that may name either.
void SplitInitialPath(const std::string& initialPath, std::wstring& folder, std::wstring& name) {
  // With an empty path, folder and name stay empty, and the dialog picks its own folder.
  if (initialPath.empty()) return;
  std::error_code error;
  const std::filesystem::path path = PathFromUtf8(initialPath);
  // The error_code overload does not throw, and a missing path counts as a file: C:\fw\app.hex
  // gives folder C:\fw and name app.hex.
  if (std::filesystem::is_directory(path, error)) {
    folder = path.wstring();
    return;
  }
  folder = path.parent_path().wstring();
  name = path.filename().wstring();
}

std::optional<std::string> ChooseSystemFile(HWND owner, const FileChooserRequest& request) {
  const std::wstring filter = CommonDialogFilter(request.filter);
  const std::wstring title = WideFromCp1252(request.title);
  std::wstring folder;
  std::wstring name;
  SplitInitialPath(request.initialPath, folder, name);
  std::wstring file(kPathRoom, L'\0');
  // The name goes at the start and the rest stays NUL, so the buffer is terminated and the dialog
  // offers that name.
  file.replace(0, name.size(), name);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  // An empty filter becomes null, leaving the dialog without a type list.
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kPathRoom;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  // The program's working directory stays where it was: the driver is never
  // looked for there, and neither is anything else.
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  // c_str() stops at the first NUL, dropping the buffer's padding.
  return Utf8FromWide(file.c_str());
}

std::optional<std::string> ChooseSystemSaveFile(HWND owner, const std::wstring& title,
                                                const std::string& suggestedPath) {
  std::wstring folder;
  std::wstring name;
  SplitInitialPath(suggestedPath, folder, name);
  std::wstring file(kPathRoom, L'\0');
  file.replace(0, name.size(), name);
  // The literal's own terminator adds the second NUL that ends the list.
  static const wchar_t kTextFiles[] = L"Text files\0*.txt\0All Files\0*.*\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kTextFiles;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kPathRoom;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  // Adds .txt when the typed name has no extension.
  dialog.lpstrDefExt = L"txt";
  dialog.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  return Utf8FromWide(file.c_str());
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  // Only spaces are trimmed: "  a b " gives "a b", and all spaces give an empty string.
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

std::wstring CommonDialogFilter(const std::string& pairedFilter) {
  std::vector<std::wstring> fields;
  std::wstring field;
  for (wchar_t c : WideFromCp1252(pairedFilter)) {
    // Every '|' ends a field, so "*.hex |*.hex|All Files|*.*||" gives six fields, the last two
    // empty.
    if (c == L'|') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  std::wstring filter;
  // Pairs of label and pattern; an empty label ends the list.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    // A blank label stops the list, and a last field without a pattern is dropped; the example
    // yields two pairs.
    if (Trimmed(fields[i]).empty()) break;
    // The label is kept as written; only the pattern is trimmed.
    filter += fields[i];
    filter += L'\0';
    filter += Trimmed(fields[i + 1]);
    filter += L'\0';
  }
  // The extra NUL ends the list, and an empty result stays empty.
  if (!filter.empty()) filter += L'\0';
  return filter;
}

Win32Hooks SystemDialogHooks() {
  return Win32Hooks{ShowSystemMessageBox, ChooseSystemFile, ChooseSystemSaveFile};
}

}  // namespace tolvik
