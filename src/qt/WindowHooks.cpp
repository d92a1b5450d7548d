#include "qt/WindowHooks.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QStringList>

#include "qt/Text.h"

namespace tolvik {
namespace {

// Folders and the files this user may run. Qt's own permission filter cannot say
// that: given Executable alone it hides every file that is readable or writable,
// which is every file.
class ProgramsOnly final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }
};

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
    // Only Qt's own dialog takes a filter of its lister; a desktop's would list every
    // file again.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new ProgramsOnly(&dialog));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> ChooseDesktopSaveFile(QWidget* owner, const QString& title,
                                             const QString& suggestedPath) {
  QFileDialog dialog(owner, title, suggestedPath);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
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

WindowHooks DesktopWindowHooks() {
  return WindowHooks{ShowDesktopMessageBox, ChooseDesktopFile, ChooseDesktopSaveFile};
}

}  // namespace tolvik
