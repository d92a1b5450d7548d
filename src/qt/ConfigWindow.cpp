/*
 * Builds the Configuration dialog from its template and serves as the ConfigView that ConfigDialog
 * drives. RunModal stores the logic in dialog_ for the length of exec. Every button, the F1
 * shortcut and the accept and reject overrides route to that logic, and only EndDialog ends the
 * modal loop. The remaining methods map control ids to widgets and convert text through the
 * code-page or path-byte helpers.
 */
#include "qt/ConfigWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "dialogs/ConfigTemplate.h"
#include "qt/ProgramIcon.h"
#include "qt/Text.h"
#include "settings/ConfigDialog.h"

namespace tolvik {
namespace {

// Positions here are the radio indexes: 0 is calculated, 1 development, 2 file value.
constexpr int kRadioIds[] = {kIdCrcCalculatedButton, kIdCrcDevelopmentButton,
                             kIdCrcFileValueButton};

}  // namespace

ConfigWindow::ConfigWindow(QWidget* parent, const WindowHooks& hooks)
    : QDialog(parent), hooks_(hooks) {
  setWindowTitle(FromCp1252(ConfigWindowTemplate().title));
  setWindowIcon(ProgramIcon());
  controls_ = BuildControls(*this, ConfigWindowTemplate());
  setFixedSize(ClientSize(*this, ConfigWindowTemplate()));
  ConnectButtons();
}

void ConfigWindow::ConnectButtons() {
  // `this` is the connection's context, so each connection goes with the window.
  auto onClick = [this](int id, auto handler) {
    connect(controls_.As<QPushButton>(id), &QPushButton::clicked, this, handler);
  };
  onClick(kIdConfigOk, [this] { accept(); });
  onClick(kIdConfigCancel, [this] { reject(); });
  // A click before RunModal or after it returns finds dialog_ null and does nothing.
  onClick(kIdBrowseBrowser, [this] {
    if (dialog_) dialog_->OnBrowseBrowser();
  });
  onClick(kIdBrowseHelpPage, [this] {
    if (dialog_) dialog_->OnBrowseHelpPage();
  });
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] {
    if (dialog_) dialog_->OnHelp();
  });
}

// dialog_ is set only while exec runs; afterwards signals find null rather than the logic object.
int ConfigWindow::RunModal(ConfigDialog& dialog) {
  dialog_ = &dialog;
  const int result = exec();
  dialog_ = nullptr;
  return result;
}

void ConfigWindow::EndDialog(int result) { QDialog::done(result); }

// Nothing closes here: the logic ends the dialog through EndDialog.
void ConfigWindow::accept() {
  if (dialog_) dialog_->OnOK();
}

// With no logic attached, Escape and the close box still close the window.
void ConfigWindow::reject() {
  if (dialog_) {
    dialog_->OnCancel();
  } else {
    QDialog::reject();
  }
}

void ConfigWindow::SetChecked(int id, bool checked) {
  if (auto* box = controls_.As<QCheckBox>(id)) box->setChecked(checked);
}

bool ConfigWindow::IsChecked(int id) const {
  auto* box = controls_.As<QCheckBox>(id);
  return box && box->isChecked();
}

// An index outside 0..2, such as -1, leaves all three buttons unchecked.
void ConfigWindow::SetRadioIndex(int index) {
  for (int i = 0; i < static_cast<int>(std::size(kRadioIds)); ++i) {
    auto* radio = controls_.As<QRadioButton>(kRadioIds[i]);
    // An exclusive button refuses to be unchecked; "none checked" needs the
    // exclusion lifted for a moment.
    radio->setAutoExclusive(false);
    radio->setChecked(i == index);
    radio->setAutoExclusive(true);
  }
}

// -1 when no button is checked.
int ConfigWindow::RadioIndex() const {
  for (int i = 0; i < static_cast<int>(std::size(kRadioIds)); ++i) {
    if (controls_.As<QRadioButton>(kRadioIds[i])->isChecked()) return i;
  }
  return -1;
}

void ConfigWindow::ClearPortEntries() { controls_.As<QComboBox>(kIdPortList)->clear(); }

void ConfigWindow::AddPortEntry(const std::string& text) {
  controls_.As<QComboBox>(kIdPortList)->addItem(FromCp1252(text));
}

void ConfigWindow::SelectPortEntry(int index) {
  auto* list = controls_.As<QComboBox>(kIdPortList);
  // An index out of range becomes -1, which clears the selection.
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

int ConfigWindow::SelectedPortEntry() const {
  // Text typed into the edit field selects no entry, even when it spells one.
  const auto* list = controls_.As<QComboBox>(kIdPortList);
  const int index = list->currentIndex();
  // For example, with "COM3" selected and "COM4" typed in, the texts differ and the result is -1.
  if (index < 0 || list->currentText() != list->itemText(index)) return -1;
  return index;
}

void ConfigWindow::SetEditText(int id, const std::string& text) {
  // Both boxes hold paths, in the file system's bytes.
  if (auto* edit = controls_.As<QLineEdit>(id)) edit->setText(FromPathBytes(text));
}

std::string ConfigWindow::EditText(int id) const {
  const auto* edit = controls_.As<QLineEdit>(id);
  return edit ? ToPathBytes(edit->text()) : std::string();
}

void ConfigWindow::ShowControl(int id, bool shown) {
  if (QWidget* control = controls_.Find(id)) control->setVisible(shown);
}

// The path is the directory and file name joined with '/', unless the directory already ends in
// one; "/usr/bin" and "tool" give "/usr/bin/tool". An empty directory gives the name alone. With
// no hook, or when the hook returns no choice, the result is nullopt.
std::optional<std::string> ConfigWindow::ChooseOpenFile(const ConfigFileRequest& request) {
  if (!hooks_.chooseOpenFile) return std::nullopt;
  FileChooserRequest fileRequest;
  fileRequest.title = request.title;
  fileRequest.filter = request.filter;
  fileRequest.initialPath = request.initialDirectory;
  fileRequest.executablesOnly = request.executablesOnly;
  if (!request.initialFileName.empty()) {
    if (!fileRequest.initialPath.empty() && fileRequest.initialPath.back() != '/') {
      fileRequest.initialPath += '/';
    }
    fileRequest.initialPath += request.initialFileName;
  }
  std::optional<QString> chosen = hooks_.chooseOpenFile(this, fileRequest);
  if (!chosen) return std::nullopt;
  return ToPathBytes(*chosen);
}

}  // namespace tolvik
