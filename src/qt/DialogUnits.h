#pragma once
#include <QFont>
#include <QRect>
#include <QSize>

#include "dialogs/DialogTable.h"

namespace tolvik {

// The dialogs are laid out in dialog units (dialogs/DialogTable.h), converted to
// pixels by the font the window uses.
struct DialogBaseUnits {
  int horizontal = 0;  // average width of "A".."Z" and "a".."z", rounded
  int vertical = 0;    // font height
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// Each of x, y, width and height is converted on its own, so neighbouring controls
// can meet or leave a pixel between them exactly as their units say.
QRect ToPixels(const DialogRect& rect, DialogBaseUnits base);
QSize ToPixels(int width, int height, DialogBaseUnits base);
int HorizontalPixels(int units, DialogBaseUnits base);
int VerticalPixels(int units, DialogBaseUnits base);

}  // namespace tolvik
