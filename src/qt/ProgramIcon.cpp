/*
 * Paints the program icon on a 64 by 64 unit grid and scales it to each requested size.
 * DrawProgramIcon clears a square pixmap to transparent, scales the painter, then draws the chip
 * and the arrow over it; ProgramIcon adds one such pixmap per listed size to a QIcon.
 */
#include "qt/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tolvik {
namespace {

// Each size is painted at its own resolution rather than scaled from one pixmap; QIcon picks the
// closest of these when asked for a size.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kPinsPerSide = 4;

const QColor kChipBody(0x2E, 0x34, 0x40);
const QColor kChipPins(0xB0, 0xB8, 0xC4);
const QColor kArrow(0xF0, 0x8C, 0x1E);
const QColor kArrowEdge(0x8A, 0x45, 0x00);

void DrawChip(QPainter& p) {
  // Pins on all four sides of a 64 x 64 canvas.
  p.setPen(Qt::NoPen);
  p.setBrush(kChipPins);
  for (int i = 0; i < kPinsPerSide; ++i) {
    // The pins start at 17, 26, 35 and 44, so the last one ends at 49, inside the body's edge at
    // 52; the body, drawn afterwards, covers their inner 2 units.
    const qreal at = 17 + i * 9;
    p.drawRect(QRectF(at, 6, 5, 8));
    p.drawRect(QRectF(at, 50, 5, 8));
    p.drawRect(QRectF(6, at, 8, 5));
    p.drawRect(QRectF(50, at, 8, 5));
  }
  p.setBrush(kChipBody);
  p.drawRoundedRect(QRectF(12, 12, 40, 40), 4, 4);
  p.setBrush(kChipPins);
  p.drawEllipse(QRectF(16, 16, 5, 5));  // pin-1 mark
}

void DrawDownloadArrow(QPainter& p) {
  QPainterPath arrow;
  arrow.moveTo(27, 18);
  arrow.lineTo(37, 18);
  arrow.lineTo(37, 32);
  arrow.lineTo(44, 32);
  arrow.lineTo(32, 46);
  arrow.lineTo(20, 32);
  arrow.lineTo(27, 32);
  arrow.closeSubpath();
  p.setPen(QPen(kArrowEdge, 1.5));
  p.setBrush(kArrow);
  p.drawPath(arrow);
}

}  // namespace

QPixmap DrawProgramIcon(int pixels) {
  QPixmap pixmap(pixels, pixels);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // For example, at 16 pixels the scale is 0.25, so the 40-unit body becomes 10 pixels wide.
  p.scale(pixels / 64.0, pixels / 64.0);
  DrawChip(p);
  DrawDownloadArrow(p);
  return pixmap;
}

QIcon ProgramIcon() {
  // Drawn afresh for each window: a cached icon would outlive the application
  // object that its pixmaps need.
  QIcon icon;
  for (int size : kIconSizes) icon.addPixmap(DrawProgramIcon(size));
  return icon;
}

}  // namespace tolvik
