#pragma once
// The modal interactions of the Windows dialogs, replaceable so that tests answer
// them instead of a person and no box is ever left open.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "state/DialogView.h"

namespace tolvik {

struct Win32Hooks {
  // A message box with one OK button; returns when it is acknowledged.
  std::function<void(HWND owner, const std::wstring& caption, const std::wstring& text)> messageBox;
  // A file-open dialog; the chosen file's path (UTF-8), or nothing when cancelled.
  std::function<std::optional<std::string>(HWND owner, const FileChooserRequest& request)>
      chooseOpenFile;
  // A file-save dialog asking before it overwrites; the path (UTF-8), or nothing.
  std::function<std::optional<std::string>(HWND owner, const std::wstring& title,
                                           const std::string& suggestedPath)>
      chooseSaveFile;
};

// The system's own: MessageBoxW, GetOpenFileNameW, GetSaveFileNameW.
Win32Hooks SystemDialogHooks();

// "*.hex |*.hex|All Files|*.*||" (label and pattern pairs, Windows-1252) in the
// common dialog's form: label, NUL, pattern, NUL, ..., NUL.
std::wstring CommonDialogFilter(const std::string& pairedFilter);

}  // namespace tolvik
