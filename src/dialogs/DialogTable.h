#pragma once
// The dialogs as data: every control of a window with its ID, kind, text and place in
// dialog units, in tab order. Each desktop toolkit builds its windows from these
// tables, so the windows on Linux and on Windows cannot drift apart.
#include <span>

namespace tolvik {

// A rectangle in dialog units, which scale with the font the window uses: a quarter
// of the average character width across, an eighth of the font height down.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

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

// A control's place in pixels, its right and bottom edges just outside it.
struct PixelPlace {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Where a control `placed` at the template size lies in a window grown by `dx`
// and `dy` pixels, by its Follow flags: every toolkit follows a resize alike.
constexpr PixelPlace GrownPlace(PixelPlace placed, unsigned follow, int dx, int dy) {
  if (follow & kMovesRight) {
    placed.left += dx;
    placed.right += dx;
  }
  if (follow & kMovesDown) {
    placed.top += dy;
    placed.bottom += dy;
  }
  if (follow & kWidens) placed.right += dx;
  if (follow & kDeepens) placed.bottom += dy;
  return placed;
}

struct DialogTemplate {
  const char* title;  // Windows-1252
  int width;          // client area, dialog units
  int height;
  std::span<const ControlEntry> controls;
  int fontPointSize = 8;  // the desktop's own font family at the template's size
};

}  // namespace tolvik
