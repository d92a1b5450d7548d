#pragma once
#include <QSize>
#include <QWidget>
#include <map>
#include <span>
#include <vector>

#include "qt/DialogUnits.h"

namespace tolvik {

enum class ControlKind {
  kPushButton,
  kDefaultPushButton,
  kLabel,
  kGroupBox,
  kEdit,
  kReadOnlyEdit,
  kListBox,
  kProgressBar,
  kCheckBox,
  kRadioButton,
  kComboBox,
  kIcon,
};

// Controls the logic never addresses carry no ID.
inline constexpr int kNoControlId = -1;

// How a control follows a window that grows beyond its template size: the template's
// rectangle is where everything starts, and the room gained is given to these edges.
enum Follow : unsigned {
  kStays = 0,
  kMovesRight = 1,  // keeps its distance from the right edge
  kMovesDown = 2,   // keeps its distance from the bottom edge
  kWidens = 4,      // its right edge keeps its distance from the window's
  kDeepens = 8,     // its bottom edge keeps its distance from the window's
};

// One control of a dialog template, in tab order.
struct ControlEntry {
  int id;
  ControlKind kind;
  const char* text;  // Windows-1252
  DialogRect rect;
  bool visible = true;
  bool enabled = true;
  unsigned follow = kStays;
};

struct DialogTemplate {
  const char* title;  // Windows-1252
  int width;          // client area, dialog units
  int height;
  std::span<const ControlEntry> controls;
  int fontPointSize = 8;  // the desktop's own font family at the template's size
};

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
