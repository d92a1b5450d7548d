/*
 * Adapts the Configuration dialog, built from its template, to the ConfigView interface that
 * ConfigDialog drives. RunModal attaches the logic, runs the modal loop until EndDialog sets
 * ended_, then detaches it and returns the result EndDialog stored. In between, DialogProc finds
 * the object through DWLP_USER and HandleMessage turns button clicks, the close box and help
 * requests into calls on the logic. The other methods read and write controls by id, converting
 * text between wide strings and the program's narrow ones.
 */
#include "win32/ConfigWindow.h"

#include <iterator>

#include "dialogs/ConfigTemplate.h"
#include "platform/Utf8Path.h"
#include "platform/WideText.h"
#include "settings/ConfigDialog.h"
#include "win32/DialogBuilder.h"
#include "win32/ModalLoop.h"
#include "win32/ProgramIcon.h"
#include "win32/Win32Text.h"

namespace tolvik {
namespace {

// Their order gives the radio indexes: 0 calculated, 1 development, 2 file value.
constexpr int kCrcRadioIds[] = {kIdCrcCalculatedButton, kIdCrcDevelopmentButton,
                                kIdCrcFileValueButton};

}  // namespace

Win32ConfigWindow::Win32ConfigWindow(HWND owner, const Win32Hooks& hooks) : hooks_(hooks) {
  dialog_ = CreateTableDialog(ConfigWindowTemplate(), DialogFrame::kFixed, owner, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

Win32ConfigWindow::~Win32ConfigWindow() {
  if (dialog_ != nullptr) DestroyWindow(dialog_);
}

INT_PTR CALLBACK Win32ConfigWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (HICON icon = LoadProgramIcon(true)) {
      SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    return TRUE;
  }
  auto* self = reinterpret_cast<Win32ConfigWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return self != nullptr ? self->HandleMessage(message, wParam) : FALSE;
}

INT_PTR Win32ConfigWindow::HandleMessage(UINT message, WPARAM wParam) {
  // Outside RunModal there is no logic to call, so every message gets the default handling.
  if (logic_ == nullptr) return FALSE;
  if (message == WM_CLOSE) {
    logic_->OnCancel();
    return TRUE;
  }
  if (message == WM_HELP) {
    logic_->OnHelp();
    return TRUE;
  }
  // Only clicks count; other notifications from the same buttons fall through.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case kIdConfigOk:
      logic_->OnOK();
      return TRUE;
    case kIdConfigCancel:
      logic_->OnCancel();
      return TRUE;
    case kIdBrowseBrowser:
      logic_->OnBrowseBrowser();
      return TRUE;
    case kIdBrowseHelpPage:
      logic_->OnBrowseHelpPage();
      return TRUE;
    default:
      return FALSE;
  }
}

int Win32ConfigWindow::RunModal(ConfigDialog& dialog) {
  logic_ = &dialog;
  ended_ = false;
  // Focus goes to the first tab stop, found by searching forward from the start.
  HWND first = GetNextDlgTabItem(dialog_, nullptr, FALSE);
  if (first != nullptr) SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  RunModalLoop(dialog_, ended_, [this] { logic_->OnHelp(); });
  // Cleared so that messages after the loop are ignored by HandleMessage.
  logic_ = nullptr;
  return result_;
}

void Win32ConfigWindow::EndDialog(int result) {
  result_ = result;
  ended_ = true;
}

void Win32ConfigWindow::SetChecked(int id, bool checked) {
  CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Win32ConfigWindow::IsChecked(int id) const {
  return IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
}

void Win32ConfigWindow::SetRadioIndex(int index) {
  // -1 checks none, which CheckRadioButton cannot say.
  for (int i = 0; i < static_cast<int>(std::size(kCrcRadioIds)); ++i) {
    // An index outside 0 to 2, such as 3, also leaves all three unchecked.
    CheckDlgButton(dialog_, kCrcRadioIds[i], i == index ? BST_CHECKED : BST_UNCHECKED);
  }
}

int Win32ConfigWindow::RadioIndex() const {
  for (int i = 0; i < static_cast<int>(std::size(kCrcRadioIds)); ++i) {
    if (IsDlgButtonChecked(dialog_, kCrcRadioIds[i]) == BST_CHECKED) return i;
  }
  // -1 when none is checked, matching what SetRadioIndex(-1) sets.
  return -1;
}

void Win32ConfigWindow::ClearPortEntries() {
  SendDlgItemMessageW(dialog_, kIdPortList, CB_RESETCONTENT, 0, 0);
}

void Win32ConfigWindow::AddPortEntry(const std::string& text) {
  const std::wstring entry = WideFromCp1252(text);
  SendDlgItemMessageW(dialog_, kIdPortList, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(entry.c_str()));
}

void Win32ConfigWindow::SelectPortEntry(int index) {
  SendDlgItemMessageW(dialog_, kIdPortList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Win32ConfigWindow::SelectedPortEntry() const {
  // Text typed into the edit field selects no entry, even when it spells one.
  const LRESULT index = SendDlgItemMessageW(dialog_, kIdPortList, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return -1;
  HWND list = GetDlgItem(dialog_, kIdPortList);
  // Room for the terminator; the resize then keeps just the characters GetWindowTextW copied.
  std::wstring typed(static_cast<size_t>(GetWindowTextLengthW(list)) + 1, L'\0');
  typed.resize(
      static_cast<size_t>(GetWindowTextW(list, typed.data(), static_cast<int>(typed.size()))));
  const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // A failed length query (CB_ERR, negative) is taken as an empty entry.
  std::wstring entry(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(entry.data()));
  entry.resize(static_cast<size_t>(length > 0 ? length : 0));
  // Picking "COM3" at index 1 and then editing the field to "COM34" returns -1; an unedited field
  // returns 1.
  return typed == entry ? static_cast<int>(index) : -1;
}

void Win32ConfigWindow::SetEditText(int id, const std::string& text) {
  // Both boxes hold paths, in UTF-8.
  SetDlgItemTextW(dialog_, id, WideFromUtf8(text).c_str());
}

std::string Win32ConfigWindow::EditText(int id) const {
  HWND edit = GetDlgItem(dialog_, id);
  // An id with no control reads as empty text.
  if (edit == nullptr) return "";
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

void Win32ConfigWindow::ShowControl(int id, bool shown) {
  if (HWND control = GetDlgItem(dialog_, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

std::optional<std::string> Win32ConfigWindow::ChooseOpenFile(const ConfigFileRequest& request) {
  // Without a chooser hook nothing is asked and no file is chosen.
  if (!hooks_.chooseOpenFile) return std::nullopt;
  FileChooserRequest fileRequest;
  fileRequest.title = request.title;
  fileRequest.filter = request.filter;
  fileRequest.initialPath = request.initialDirectory;
  fileRequest.executablesOnly = request.executablesOnly;
  // A default file name is joined to the start directory: C:\Tools and flash.exe give
  // C:\Tools\flash.exe; with no directory the name alone is the start path.
  if (!request.initialFileName.empty()) {
    fileRequest.initialPath = fileRequest.initialPath.empty()
                                  ? request.initialFileName
                                  : Utf8FromPath(PathFromUtf8(fileRequest.initialPath) /
                                                 PathFromUtf8(request.initialFileName));
  }
  return hooks_.chooseOpenFile(dialog_, fileRequest);
}

}  // namespace tolvik
