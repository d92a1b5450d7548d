/*
 * Builds the About box from its dialog template and serves as the AboutView its logic drives:
 * controls are found by template id, and RunModal blocks in exec until OK accepts.
 */
#include "qt/AboutWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/AboutTemplate.h"
#include "qt/ProgramIcon.h"
#include "qt/Text.h"

namespace tolvik {
AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(FromCp1252(AboutWindowTemplate().title));
  setWindowIcon(ProgramIcon());
  controls_ = BuildControls(*this, AboutWindowTemplate());
  setFixedSize(ClientSize(*this, AboutWindowTemplate()));
  connect(controls_.As<QPushButton>(kIdAboutOk), &QPushButton::clicked, this, &QDialog::accept);
}

// Ids that are unknown, or that belong to other kinds of control, are ignored.
void AboutWindow::SetControlText(int id, const std::string& text) {
  QWidget* control = controls_.Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(FromCp1252(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(FromCp1252(text));
  }
}

void AboutWindow::ShowControl(int id, bool shown) {
  if (QWidget* control = controls_.Find(id)) control->setVisible(shown);
}

void AboutWindow::RunModal() { exec(); }

}  // namespace tolvik
