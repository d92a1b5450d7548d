/*
 * Shows the About dialog built from its template and runs it modally until it is dismissed. The
 * constructor passes this as the creation parameter, DialogProc keeps it in DWLP_USER at
 * WM_INITDIALOG, and a closing message only sets ended_, which RunModalLoop watches; the window
 * itself lives until the destructor.
 */
#include "win32/AboutWindow.h"

#include "dialogs/AboutTemplate.h"
#include "win32/DialogBuilder.h"
#include "win32/ModalLoop.h"
#include "win32/ProgramIcon.h"
#include "win32/Win32Text.h"

namespace tolvik {

Win32AboutWindow::Win32AboutWindow(HWND owner) {
  dialog_ = CreateTableDialog(AboutWindowTemplate(), DialogFrame::kFixed, owner, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

Win32AboutWindow::~Win32AboutWindow() {
  if (dialog_ != nullptr) DestroyWindow(dialog_);
}

INT_PTR CALLBACK Win32AboutWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    // The table's icon control is its first; it shows the program's icon.
    const std::vector<HWND> controls = TableControls(dialog, AboutWindowTemplate());
    if (HICON icon = LoadProgramIcon(false); icon != nullptr && !controls.empty()) {
      SendMessageW(controls.front(), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    return TRUE;
  }
  auto* self = reinterpret_cast<Win32AboutWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no object yet and get the default handling.
  if (self == nullptr) return FALSE;
  // OK, Enter, Escape and the close box all close it.
  const bool closing =
      message == WM_CLOSE ||
      (message == WM_COMMAND && (LOWORD(wParam) == kIdAboutOk || LOWORD(wParam) == IDCANCEL));
  if (!closing) return FALSE;
  self->ended_ = true;
  return TRUE;
}

void Win32AboutWindow::SetControlText(int id, const std::string& text) {
  SetDlgItemTextW(dialog_, id, WideFromCp1252(text).c_str());
}

void Win32AboutWindow::ShowControl(int id, bool shown) {
  if (HWND control = GetDlgItem(dialog_, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void Win32AboutWindow::RunModal() {
  // Cleared first so that a second RunModal does not return at once after the first one's close.
  ended_ = false;
  // With lParam TRUE, wParam is the control to focus: the OK button.
  SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog_, kIdAboutOk)),
               TRUE);
  RunModalLoop(dialog_, ended_);
}

}  // namespace tolvik
