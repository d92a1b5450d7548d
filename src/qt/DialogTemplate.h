#pragma once
// The Qt widgets of a dialog table (dialogs/DialogTable.h).
#include <QSize>
#include <QWidget>
#include <map>
#include <vector>

#include "dialogs/DialogTable.h"
#include "qt/DialogUnits.h"

namespace tolvik {

// The widgets made from a template, by control ID.
class DialogControls {
 public:
  QWidget* Find(int id) const;
  template <typename Widget>
  Widget* As(int id) const {
    return qobject_cast<Widget*>(Find(id));
  }
  // Every control in template order, with or without an ID.
  const std::vector<QWidget*>& All() const { return all_; }

  void Add(int id, QWidget* widget, QRect placed, unsigned follow);

  // Places every control for a window `grown` pixels larger than the template in
  // each direction (never less than the template's places).
  void FollowGrowth(QSize grown) const;

 private:
  struct Placement {
    QWidget* widget;
    QRect placed;  // at the template size
    unsigned follow;
  };
  std::map<int, QWidget*> byId_;
  std::vector<QWidget*> all_;
  std::vector<Placement> placements_;
};

// Gives `dialog` the template's font size, then creates the template's controls as
// its children, placed by their dialog units in that font, in tab order. A label's or a group box's
// mnemonic moves the focus to the next control that takes it, as in the templates.
DialogControls BuildControls(QWidget& dialog, const DialogTemplate& dialogTemplate);

// The client area of the template in the font `dialog` uses.
QSize ClientSize(const QWidget& dialog, const DialogTemplate& dialogTemplate);

}  // namespace tolvik
