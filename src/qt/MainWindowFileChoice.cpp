// The main window's other ways to a file besides Browse: the recent files under the
// file box, and a file dropped on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>

#include "qt/MainWindow.h"
#include "qt/Text.h"

namespace tolvik {
namespace {

// The one local file a drop carries, or nothing.
std::optional<QString> DroppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
  const QUrl url = mime->urls().front();
  if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return std::nullopt;
  return url.toLocalFile();
}

}  // namespace

// A small arrow at the end of the file box lists the files used last.
void MainWindow::AddRecentFilesButton() {
  auto* box = controls_.As<QLineEdit>(kIdFileEdit);
  recentFilesAction_ =
      box->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
  recentFilesAction_->setToolTip(QStringLiteral("Recent files"));
  connect(recentFilesAction_, &QAction::triggered, this, [this] { ShowRecentFiles(); });
}

void MainWindow::ShowRecentFiles() {
  if (logic_.Busy()) return;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const std::string& file : logic_.RecentFiles()) {
    const QString path = FromPathBytes(file);
    QAction* item = menu->addAction(path);
    // Gone since: shown, so the list does not jump about, but not offered.
    item->setEnabled(QFileInfo::exists(path));
    connect(item, &QAction::triggered, this, [this, file] { logic_.OnFileChosen(file); });
  }
  if (menu->isEmpty()) menu->addAction(QStringLiteral("No recent files"))->setEnabled(false);
  QWidget* box = Control(kIdFileEdit);
  menu->setMinimumWidth(box->width());
  menu->popup(box->mapToGlobal(QPoint(0, box->height())));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A download under way keeps its file.
  if (!logic_.Busy() && DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = DroppedFile(event->mimeData());
  if (!file || !logic_.OnFileChosen(ToPathBytes(*file))) return;
  event->acceptProposedAction();
  activateWindow();
}

}  // namespace tolvik
