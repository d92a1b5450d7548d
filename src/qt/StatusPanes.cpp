#include "qt/StatusPanes.h"

namespace tolvik {
namespace {

constexpr int kPaneWidthsPx[kStatusPaneCount - 1] = {80, 60, 50, 115, 80, 100};
constexpr int kStretchingPaneFactor = 1;

QLabel* MakePane(QWidget* parent) {
  auto* pane = new QLabel(parent);
  pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pane->setTextFormat(Qt::PlainText);
  return pane;
}

}  // namespace

StatusPanes::StatusPanes(QWidget* parent) : QStatusBar(parent) {
  // The window frame resizes the window; a grip would make the bar taller than the
  // room the template leaves it.
  setSizeGripEnabled(false);
  for (int i = 0; i < kStatusPaneCount; ++i) {
    panes_[i] = MakePane(this);
    if (i < kStatusPaneCount - 1) {
      // The widths suit the template's small font; a wider desktop font widens a
      // pane rather than cut off its port or mode.
      panes_[i]->setMinimumWidth(kPaneWidthsPx[i]);
      panes_[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      addWidget(panes_[i]);
    } else {
      addWidget(panes_[i], kStretchingPaneFactor);
    }
  }
}

void StatusPanes::SetPaneText(int pane, const QString& text) {
  if (pane >= 0 && pane < kStatusPaneCount) panes_[pane]->setText(text);
}

QString StatusPanes::PaneText(int pane) const {
  return pane >= 0 && pane < kStatusPaneCount ? panes_[pane]->text() : QString();
}

}  // namespace tolvik
