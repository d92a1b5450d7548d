#include "qt/DialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

#include "qt/ProgramIcon.h"
#include "qt/Text.h"

namespace tolvik {
namespace {

// An icon control shows the program icon at the size of a large window icon,
// whatever its rectangle says, as the templates' icon controls do.
constexpr int kIconControlPixels = 32;

// A group box whose mnemonic moves the focus on to the control after it, as a
// dialog's group box does; Qt's own only looks among the box's children.
class MnemonicGroupBox final : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;
  void SetBuddy(QWidget* buddy) { buddy_ = buddy; }

  // How far below the box's top edge the style draws its frame line. Styles say
  // where the contents begin; the frame line lies as far above them as the frame's
  // left edge lies left of them.
  int FrameTop() const {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect contents =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    return contents.top() - contents.left();
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Shortcut && buddy_) {
      buddy_->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
    return QGroupBox::event(e);
  }

 private:
  QPointer<QWidget> buddy_;
};

bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::kLabel && kind != ControlKind::kGroupBox &&
         kind != ControlKind::kIcon && kind != ControlKind::kProgressBar;
}

QWidget* MakeControl(const ControlEntry& entry, QWidget& dialog) {
  const QString text = FromCp1252(entry.text);
  switch (entry.kind) {
    case ControlKind::kPushButton:
      return new QPushButton(text, &dialog);
    case ControlKind::kDefaultPushButton: {
      auto* button = new QPushButton(text, &dialog);
      button->setDefault(true);
      return button;
    }
    case ControlKind::kLabel:
      return new QLabel(text, &dialog);
    case ControlKind::kGroupBox:
      return new MnemonicGroupBox(text, &dialog);
    case ControlKind::kEdit:
      return new QLineEdit(text, &dialog);
    case ControlKind::kReadOnlyEdit: {
      auto* edit = new QLineEdit(text, &dialog);
      edit->setReadOnly(true);
      return edit;
    }
    case ControlKind::kListBox: {
      // Unsorted, lines kept whole (never wrapped), scroll bars when needed: a line
      // longer than the window (a long path with its size and hash) can be scrolled
      // to and read to its end.
      auto* list = new QListWidget(&dialog);
      list->setSortingEnabled(false);
      list->setUniformItemSizes(true);
      list->setWordWrap(false);
      list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      return list;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(&dialog);
      bar->setTextVisible(false);
      bar->setRange(0, 100);
      bar->setValue(0);
      return bar;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(text, &dialog);
    case ControlKind::kRadioButton:
      return new QRadioButton(text, &dialog);
    case ControlKind::kComboBox: {
      // A drop-down list with an edit field; typed text never becomes an entry.
      auto* combo = new QComboBox(&dialog);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      return combo;
    }
    case ControlKind::kIcon: {
      auto* icon = new QLabel(&dialog);
      icon->setPixmap(ProgramIcon().pixmap(kIconControlPixels, kIconControlPixels));
      return icon;
    }
  }
  return nullptr;
}

QRect PlaceOf(const ControlEntry& entry, QWidget& control, DialogBaseUnits base) {
  QRect place = ToPixels(entry.rect, base);
  if (entry.kind == ControlKind::kComboBox) {
    // The template's height includes the dropped-down list; the closed box keeps
    // its own height.
    place.setHeight(control.sizeHint().height());
  } else if (entry.kind == ControlKind::kIcon) {
    place.setSize(QSize(kIconControlPixels, kIconControlPixels));
  } else if (auto* group = dynamic_cast<MnemonicGroupBox*>(&control)) {
    // The templates put a group's frame line half a text line below its top, the
    // title across it, and their controls just below that line. Styles that set
    // the title above the frame would put the frame across those controls: the box
    // is raised so that its frame line lies where the template has it.
    control.setGeometry(place);
    const int raise = std::min(place.top(), group->FrameTop() - base.vertical / 2);
    if (raise > 0) place.setTop(place.top() - raise);
  }
  return place;
}

void SetMnemonicBuddy(QWidget* control, QWidget* buddy) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setBuddy(buddy);
  } else if (auto* group = dynamic_cast<MnemonicGroupBox*>(control)) {
    group->SetBuddy(buddy);
  }
}

}  // namespace

QWidget* DialogControls::Find(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void DialogControls::Add(int id, QWidget* widget, QRect placed, unsigned follow) {
  if (id != kNoControlId) byId_[id] = widget;
  all_.push_back(widget);
  placements_.push_back({widget, placed, follow});
}

void DialogControls::FollowGrowth(QSize grown) const {
  const int dx = std::max(0, grown.width());
  const int dy = std::max(0, grown.height());
  for (const Placement& p : placements_) {
    if (p.follow == kStays) continue;
    const QRect& at = p.placed;
    const PixelPlace place =
        GrownPlace({at.x(), at.y(), at.x() + at.width(), at.y() + at.height()}, p.follow, dx, dy);
    p.widget->setGeometry(place.left, place.top, place.right - place.left,
                          place.bottom - place.top);
  }
}

DialogControls BuildControls(QWidget& dialog, const DialogTemplate& dialogTemplate) {
  // The layout was drawn for a small font; the desktop's family at that size keeps
  // the texts within their rectangles, and the base units follow whatever it is.
  QFont font = dialog.font();
  font.setPointSize(dialogTemplate.fontPointSize);
  dialog.setFont(font);
  const DialogBaseUnits base = BaseUnitsOf(dialog.font());
  DialogControls controls;
  std::vector<QWidget*> waitingForBuddy;
  for (const ControlEntry& entry : dialogTemplate.controls) {
    QWidget* control = MakeControl(entry, dialog);
    const QRect place = PlaceOf(entry, *control, base);
    control->setGeometry(place);
    control->setVisible(entry.visible);
    control->setEnabled(entry.enabled);
    if (TakesFocus(entry.kind)) {
      if (entry.visible) {
        for (QWidget* waiting : waitingForBuddy) SetMnemonicBuddy(waiting, control);
        waitingForBuddy.clear();
      }
    } else if (QString::fromLatin1(entry.text).contains(QLatin1Char('&'))) {
      waitingForBuddy.push_back(control);
    }
    controls.Add(entry.id, control, place, entry.follow);
  }
  return controls;
}

QSize ClientSize(const QWidget& dialog, const DialogTemplate& dialogTemplate) {
  return ToPixels(dialogTemplate.width, dialogTemplate.height, BaseUnitsOf(dialog.font()));
}

}  // namespace tolvik
