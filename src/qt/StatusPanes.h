#pragma once
#include <QLabel>
#include <QStatusBar>
#include <array>

#include "state/DialogView.h"

namespace tolvik {

// The seven-pane status bar along the bottom of the main window: flash options,
// port, mode, speed and CPU. Every pane but the last has its own width (wider only
// when its text needs more); the last takes what remains.
class StatusPanes final : public QStatusBar {
 public:
  explicit StatusPanes(QWidget* parent);

  void SetPaneText(int pane, const QString& text);
  QString PaneText(int pane) const;
  QLabel* Pane(int pane) const { return panes_[pane]; }

 private:
  std::array<QLabel*, kStatusPaneCount> panes_{};
};

}  // namespace tolvik
