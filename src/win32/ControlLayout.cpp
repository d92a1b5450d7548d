/*
 * Lays out a grown dialog's controls from its template: the template's size and each control's
 * rectangle are mapped to pixels with the dialog's current units, and the client area's extra
 * width and height are handed to GrownPlace for each control.
 */
#include "win32/ControlLayout.h"

#include <algorithm>

#include "win32/DialogBuilder.h"

namespace tolvik {

SIZE TemplateClientSize(HWND dialog, const DialogTemplate& table) {
  const RECT pixels = DialogPixels(dialog, {0, 0, table.width, table.height});
  return {pixels.right, pixels.bottom};
}

void FollowGrowth(HWND dialog, const DialogTemplate& table, const std::vector<HWND>& controls) {
  RECT client{};
  GetClientRect(dialog, &client);
  const SIZE base = TemplateClientSize(dialog, table);
  // A window is never smaller than its template, so nothing moves left or up.
  const int grownX = std::max(0L, client.right - base.cx);
  const int grownY = std::max(0L, client.bottom - base.cy);
  // Only as many controls as both lists hold are placed.
  const size_t count = std::min(controls.size(), table.controls.size());
  // All moves are applied together at EndDeferWindowPos; if deferral fails, nothing moves but the
  // window is still repainted.
  HDWP moves = BeginDeferWindowPos(static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) {
    const ControlEntry& entry = table.controls[i];
    const RECT placed = DialogPixels(dialog, entry.rect);
    const PixelPlace place = GrownPlace({placed.left, placed.top, placed.right, placed.bottom},
                                        entry.follow, grownX, grownY);
    if (moves != nullptr) {
      moves = DeferWindowPos(moves, controls[i], nullptr, place.left, place.top,
                             place.right - place.left, place.bottom - place.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
  InvalidateRect(dialog, nullptr, TRUE);
}

}  // namespace tolvik
