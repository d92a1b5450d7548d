// The main window's context menu: the log's Copy, Copy All and Save Log..., and the
// About item.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include "platform/SaveFile.h"
#include "qt/MainWindow.h"
#include "qt/Text.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// String 101: the About item the window adds to its menu.
constexpr const char* kAboutItemText =
    "Inf&o \xFC"
    "ber PRAVEK...";

}  // namespace

// The window manager's own window menu is out of this program's reach, so the
// About item sits in the window's context menu (right click or the menu key),
// after the log's own items.
void MainWindow::AddMenuItems() {
  copyAction_ = new QAction(QStringLiteral("&Copy"), this);
  connect(copyAction_, &QAction::triggered, this,
          [this] { QGuiApplication::clipboard()->setText(LogText(true)); });
  copyAllAction_ = new QAction(QStringLiteral("Copy &All"), this);
  connect(copyAllAction_, &QAction::triggered, this,
          [this] { QGuiApplication::clipboard()->setText(LogText(false)); });
  saveLogAction_ = new QAction(QStringLiteral("&Save Log..."), this);
  connect(saveLogAction_, &QAction::triggered, this, [this] { SaveLog(); });
  aboutAction_ = new QAction(FromCp1252(kAboutItemText), this);
  connect(aboutAction_, &QAction::triggered, this, [this] { RunAboutBox(); });
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // Shown without an event loop of its own: a command keeps running under it.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  copyAction_->setEnabled(!Log().selectedItems().isEmpty());
  menu->addAction(copyAction_);
  menu->addAction(copyAllAction_);
  menu->addAction(saveLogAction_);
  menu->addSeparator();
  menu->addAction(aboutAction_);
  menu->popup(event->globalPos());
  event->accept();
}

QString MainWindow::LogText(bool selectedOnly) const {
  QStringList lines;
  const QListWidget& log = Log();
  for (int i = 0; i < log.count(); ++i) {
    if (!selectedOnly || log.item(i)->isSelected()) lines << log.item(i)->text();
  }
  return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void MainWindow::SaveLog() {
  if (logic_.Busy() || !hooks_.chooseSaveFile) return;
  const QString suggested = QFileInfo(FromPathBytes(projectState.hexFilePath))
                                .absoluteDir()
                                .filePath(baseTitle_.toLower() + QStringLiteral("-log.txt"));
  const std::optional<QString> path =
      hooks_.chooseSaveFile(this, QStringLiteral("Save Log"), suggested);
  if (!path) return;
  if (!SaveFileContents(ToPathBytes(*path), LogText(false).toStdString())) {
    if (hooks_.messageBox) {
      hooks_.messageBox(this, windowTitle(),
                        QStringLiteral("The log could not be saved to %1").arg(*path));
    }
  }
}

}  // namespace tolvik
