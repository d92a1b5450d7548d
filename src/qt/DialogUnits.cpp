/*
 * Turns dialog units into pixels from one font's metrics. BaseUnitsOf measures the font once, and
 * each coordinate is then scaled on its own, with horizontal units as quarters of the average
 * letter width and vertical units as eighths of the font height.
 */
#include "qt/DialogUnits.h"

#include <QFontMetrics>

namespace tolvik {
namespace {

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;
constexpr int kQuartersPerBase = 4;  // horizontal units per horizontal base
constexpr int kEighthsPerBase = 8;   // vertical units per vertical base

// units * base / divisor, rounded half up: the layout of the dialog editors.
int ScaleRounded(int units, int base, int divisor) {
  // For example, 10 units at base 7 over 4 gives (70 + 2) / 4 = 18, so 17.5 pixels rounds up.
  return (units * base + divisor / 2) / divisor;
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabetWidth = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet));
  // The average width is rounded the same way: a 338-pixel alphabet gives (338 + 26) / 52 = 7.
  return DialogBaseUnits{(alphabetWidth + kAlphabetLength / 2) / kAlphabetLength, metrics.height()};
}

int HorizontalPixels(int units, DialogBaseUnits base) {
  return ScaleRounded(units, base.horizontal, kQuartersPerBase);
}

int VerticalPixels(int units, DialogBaseUnits base) {
  return ScaleRounded(units, base.vertical, kEighthsPerBase);
}

QRect ToPixels(const DialogRect& rect, DialogBaseUnits base) {
  return QRect(HorizontalPixels(rect.x, base), VerticalPixels(rect.y, base),
               HorizontalPixels(rect.width, base), VerticalPixels(rect.height, base));
}

QSize ToPixels(int width, int height, DialogBaseUnits base) {
  return QSize(HorizontalPixels(width, base), VerticalPixels(height, base));
}

}  // namespace tolvik
