#include "qt/WindowHooks.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "qt/Text.h"

namespace tolvik {
namespace {

void ShowDesktopMessageBox(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<QString> ChooseDesktopFile(QWidget* owner, const FileChooserRequest& request) {
  QFileDialog dialog(owner, FromCp1252(request.title), FromPathBytes(request.initialPath),
                     QtFileFilter(request.filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (request.executablesOnly) {
    // Only Qt's own dialog applies a filter by permission; a desktop's would list
    // every file again.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::Drives);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

QString QtPattern(QString pattern) {
  pattern = pattern.trimmed();
  pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
  QStringList parts = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (QString& part : parts) {
    if (part == QLatin1String("*.*")) part = QStringLiteral("*");
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace

QString QtFileFilter(const std::string& pairedFilter) {
  const QStringList fields = FromCp1252(pairedFilter).split(QLatin1Char('|'));
  QStringList filters;
  // Pairs of label and pattern; an empty label ends the list.
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    const QString label = fields[i].trimmed();
    if (label.isEmpty()) break;
    filters << QStringLiteral("%1 (%2)").arg(label, QtPattern(fields[i + 1]));
  }
  return filters.join(QStringLiteral(";;"));
}

WindowHooks DesktopWindowHooks() { return WindowHooks{ShowDesktopMessageBox, ChooseDesktopFile}; }

}  // namespace tolvik
