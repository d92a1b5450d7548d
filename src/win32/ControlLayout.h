#pragma once
// A dialog larger than its template: the table says which edges of each control
// follow the window's right and bottom edges. Everything is computed afresh from
// the template in dialog units, so a move to a monitor of another DPI (which
// changes the dialog's font and with it the units) lays the window out again as
// sharp and in the same proportions.
#include <windows.h>

#include <vector>

#include "dialogs/DialogTable.h"

namespace tolvik {

// The template's client area in this dialog's pixels.
SIZE TemplateClientSize(HWND dialog, const DialogTemplate& table);

// Places `controls` (in the table's order) for the dialog's current client area.
void FollowGrowth(HWND dialog, const DialogTemplate& table, const std::vector<HWND>& controls);

}  // namespace tolvik
