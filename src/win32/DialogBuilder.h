#pragma once
// The dialogs' templates in memory: a DLGTEMPLATEEX built from the same table the
// Qt windows are built from, so the Windows dialogs cannot drift from them.
#include <windows.h>

#include <vector>

#include "dialogs/DialogTable.h"

namespace tolvik {

// What kind of window the template makes.
enum class DialogFrame {
  kResizable,  // the main window: a frame to size it by, a minimise box
  kFixed,      // Configuration and About: a modal frame
};

// The template's words, aligned as the dialog manager wants them (DWORD-aligned
// items; the vector's storage is suitably aligned).
std::vector<WORD> BuildDialogTemplate(const DialogTemplate& table, DialogFrame frame);

// A dialog created from `table`, hidden, with `owner` (may be null) and `proc`;
// `parameter` arrives as WM_INITDIALOG's lParam.
HWND CreateTableDialog(const DialogTemplate& table, DialogFrame frame, HWND owner, DLGPROC proc,
                       LPARAM parameter);

// A rectangle of dialog units in this dialog's pixels (its font, its monitor's DPI).
RECT DialogPixels(HWND dialog, const DialogRect& rect);

// The dialog's controls in the table's order. Dialog items are created, and kept
// in the child list, in template order; the status bar and other windows added
// later come after them.
std::vector<HWND> TableControls(HWND dialog, const DialogTemplate& table);

}  // namespace tolvik
