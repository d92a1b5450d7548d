#include "qt/MainWindow.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTime>

#include "session/Version.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SaveFile.h"
#include "platform/Sha256.h"
#include "qt/AboutTemplate.h"
#include "qt/AboutWindow.h"
#include "qt/CommandEnding.h"
#include "qt/ConfigWindow.h"
#include "qt/MainTemplate.h"
#include "qt/ProgramIcon.h"
#include "qt/Text.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// String 101: the About item the window adds to its menu.
constexpr const char* kAboutItemText =
    "Inf&o \xFC"
    "ber PRAVEK...";

// The status bar while a close waits for the running command, while a stop is on
// its way, and while Start waits for the dongle.
constexpr const char* kClosePendingText = "Closing when the running command has ended...";
constexpr const char* kStopPendingText = "Stopping before the next request to the dongle...";
constexpr const char* kConnectingFormat = "Connecting to dongle %1 ...";

// Where the focus goes after a command when the button that started it is off:
// the next step of a download's road.
constexpr int kFocusAfterCommand[] = {kIdStart, kIdFlash, kIdConfigure, kIdBrowse};

// The one local file a drop carries, or nothing.
std::optional<QString> DroppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
  const QUrl url = mime->urls().front();
  if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return std::nullopt;
  return url.toLocalFile();
}

}  // namespace

MainWindow::MainWindow(uint8_t variant, WindowHooks hooks, QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)), logic_(*this, variant) {
  controls_ = BuildControls(*this, MainWindowTemplate());
  const QSize templateSize = ClientSize(*this, MainWindowTemplate());
  resize(templateSize);
  setMinimumSize(templateSize);
  // No button is pressed by an Enter that lands elsewhere (see keyPressEvent).
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  // Several lines of the log can be selected and copied.
  Log().setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  statusBar_ = new StatusPanes(this);
  PlaceStatusBar();
  ConnectButtons();
  AddMenuItems();
  AddRecentFilesButton();
  AddHelpKey();

  // Message boxes raised anywhere below (link, download, settings) appear over this
  // window, and the link's waits for the dongle keep it alive.
  SetMessageBoxSink([this](const std::string& text) { ShowMessageBox(text); });
  SetMessagePump([this] { PumpMessages(); });
  logic_.SetCloseHandler([this] { reject(); });

  logic_.OnInitDialog();
  RestorePlace();
  // The first key goes to the next step: Start once a file is known, else Browse.
  Control(logic_.FileText().empty() ? kIdBrowse : kIdStart)->setFocus(Qt::TabFocusReason);
}

MainWindow::~MainWindow() {
  SetMessagePump({});
  SetMessageBoxSink({});
  // Whatever way the program ends, the dongle is closed (once).
  logic_.RequestClose();
}

QListWidget& MainWindow::Log() const { return *controls_.As<QListWidget>(kIdLog); }

void MainWindow::PlaceStatusBar() {
  const int barHeight = statusBar_->sizeHint().height();
  statusBar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

void MainWindow::ConnectButtons() {
  auto onClick = [this](int id, auto handler) {
    auto* button = controls_.As<QAbstractButton>(id);
    connect(button, &QAbstractButton::clicked, this, handler);
  };
  onClick(kIdExit, [this] { reject(); });
  onClick(kIdBrowse, [this] { logic_.OnBrowse(); });
  onClick(kIdConfigure, [this] { RunConfiguration(); });
  auto onCommand = [this, onClick](int id, FlashPhase firstPhase, auto command) {
    auto* button = controls_.As<QAbstractButton>(id);
    onClick(id, [this, button, firstPhase, command] {
      RunCommand(button, firstPhase, [this, command] { return command(logic_); });
    });
  };
  onCommand(kIdStart, FlashPhase::kConnect,
            [](DownloaderDialog& logic) { return logic.OnStart(); });
  onCommand(kIdFlash, FlashPhase::kLoad, [](DownloaderDialog& logic) { return logic.OnFlash(); });
  onCommand(kIdRun, FlashPhase::kRun, [](DownloaderDialog& logic) { return logic.OnRun(); });
  onClick(kIdTest, [this] { logic_.OnTest(); });
  onClick(kIdSecWrite, [this] { logic_.OnSecWriteSw(); });
  onClick(kIdReadStatus, [this] { logic_.OnReadStatus(); });
  onClick(kIdDownloadCmd, [this] { logic_.OnDownloadCmd(); });
  onClick(kIdStartLin, [this] { logic_.OnStartLin(); });
  onClick(kIdDoLinFlash, [this] { logic_.OnDoLinFlash(); });
  onClick(kIdNotKrmx5510, [this] { logic_.OnWrongFrame(); });
}

void MainWindow::RunCommand(QAbstractButton* clicked, FlashPhase firstPhase,
                            const std::function<int()>& command) {
  // A disabled button hands its focus on along the tab order, and Exit is next.
  setFocus(Qt::OtherFocusReason);
  SetCommandRunning(true);
  phase_ = firstPhase;
  if (firstPhase == FlashPhase::kConnect) {
    // Opening the dongle and its first answer may take up to the answer time limit.
    statusBar_->showMessage(
        QString::fromLatin1(kConnectingFormat).arg(QString::fromStdString(DongleSerial())));
    statusBar_->repaint();
  }
  const uint32_t startMs = ActiveClock().TickMs();
  const int result = command();
  if (!isVisible()) return;  // a close put off until now has been carried out
  if (firstPhase == FlashPhase::kLoad) {
    LogFlashEnding(result, startMs);
  } else if (logic_.StoppedByUser()) {
    AppendLog(StoppedLine(*phase_));
  }
  phase_.reset();
  SetCommandRunning(false);
  if (!logic_.CloseRequested()) statusBar_->clearMessage();
  // However the command ended, its last lines are what the log shows.
  Log().scrollToBottom();
  std::vector<QWidget*> candidates{clicked};
  for (int id : kFocusAfterCommand) candidates.push_back(Control(id));
  for (QWidget* candidate : candidates) {
    if (candidate->isEnabled() && candidate->isVisible()) {
      candidate->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void MainWindow::LogFlashEnding(int result, uint32_t startMs) {
  const ProjectState& s = projectState;
  const QString path = FromPathBytes(s.hexFilePath);
  // For the record: which file this was, whatever became of the download.
  std::string digest;
  if (FileSha256(s.hexFilePath, digest)) {
    AppendOwnLine(QString::fromStdString(
        LoadedFileLine(path.toStdString(), static_cast<uint64_t>(QFileInfo(path).size()), digest)));
  }
  CommandEnding ending;
  ending.phase = *phase_;
  ending.result = result;
  ending.stoppedByUser = logic_.StoppedByUser();
  ending.fileName = QFileInfo(path).fileName().toStdString();
  ending.bytesProgrammed = s.programEnabled == 1 ? s.hexByteCount : 0;
  ending.seconds = static_cast<uint32_t>(ActiveClock().TickMs() - startMs) / 1000.0;
  // The LIN download always verifies; the I2C one when configured to.
  ending.verified = s.linVariant == kLinVariant || s.verifyEnabled == 1;
  ending.simulated = simulator_;
  ending.timeOfDay = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
  AppendOwnLine(QString::fromStdString(FlashEndLine(ending)));
}

void MainWindow::SetCommandRunning(bool running) {
  // Each of these would wait for a person (a modal box, a file dialog) and with it
  // hold up the command; a drop or a recent file would change the file under it.
  aboutAction_->setEnabled(!running);
  saveLogAction_->setEnabled(!running);
  recentFilesAction_->setEnabled(!running);
}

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

void MainWindow::AddHelpKey() {
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { logic_.OnHelp(); });
}

void MainWindow::RunConfiguration() {
  ConfigWindow configWindow(this, hooks_);
  logic_.OnConfigure(configWindow);
}

void MainWindow::RunAboutBox() {
  // Its modal run would hold a running command until it is closed.
  if (logic_.Busy()) return;
  AboutWindow aboutWindow(this);
  aboutWindow.SetControlText(kIdAboutBuildVersion, VersionText());
  logic_.OnAbout(aboutWindow);
}

int MainWindow::AppendLog(const std::string& line) {
  // The sequences open each phase with a line of their own.
  if (phase_) {
    if (const std::optional<FlashPhase> opened = PhaseOpenedBy(line)) phase_ = opened;
  }
  QListWidget& log = Log();
  log.addItem(FromCp1252(line));
  return log.count() - 1;
}

void MainWindow::AppendOwnLine(const QString& line) { Log().addItem(line); }

void MainWindow::SetLogTopIndex(int index) {
  QListWidget& log = Log();
  if (QListWidgetItem* item = log.item(index)) {
    log.scrollToItem(item, QAbstractItemView::PositionAtTop);
  }
}

void MainWindow::ClearLog() { Log().clear(); }

void MainWindow::EnableControl(int id, bool enabled) {
  if (QWidget* control = controls_.Find(id)) control->setEnabled(enabled);
}

void MainWindow::SetControlText(int id, const std::string& text) {
  // The file box shows a path, which is in the file system's bytes.
  const QString shown = id == kIdFileEdit ? FromPathBytes(text) : FromCp1252(text);
  QWidget* control = controls_.Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(shown);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(shown);
  }
}

void MainWindow::SetWindowTitle(const std::string& title) {
  baseTitle_ = FromCp1252(title);
  ShowTitle();
}

void MainWindow::MarkSimulator() {
  if (simulator_) return;
  simulator_ = true;
  ShowTitle();
  auto* label = new QLabel(QStringLiteral("Simulator"), statusBar_);
  // The same room around its text as the panes beside it have.
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setContentsMargins(4, 0, 4, 0);
  statusBar_->addPermanentWidget(label);
}

void MainWindow::NameDongle(const std::string& serial) {
  dongleName_ = QString::fromStdString(serial);
  ShowTitle();
}

void MainWindow::ShowTitle() {
  QString title = baseTitle_;
  if (!dongleName_.isEmpty()) title += QStringLiteral(" - ") + dongleName_;
  if (simulator_) title += QStringLiteral(" - Simulator");
  setWindowTitle(title);
}

void MainWindow::SetStatusPane(int pane, const std::string& text) {
  statusBar_->SetPaneText(pane, FromCp1252(text));
}

void MainWindow::ShowMessageBox(const std::string& text) {
  // What led to the box stays in sight behind it.
  Log().scrollToBottom();
  if (hooks_.messageBox) hooks_.messageBox(this, windowTitle(), FromCp1252(text));
}

std::optional<std::string> MainWindow::ChooseOpenFile(const FileChooserRequest& request) {
  if (!hooks_.chooseOpenFile) return std::nullopt;
  std::optional<QString> chosen = hooks_.chooseOpenFile(this, request);
  if (!chosen) return std::nullopt;
  return ToPathBytes(*chosen);
}

void MainWindow::Repaint() { repaint(); }

void MainWindow::PumpMessages() { QCoreApplication::processEvents(); }

void MainWindow::ShowProgress(int lower, int upper, int position) {
  auto* bar = controls_.As<QProgressBar>(kIdProgress);
  // An empty range would turn Qt's bar into a busy indicator; it shows empty instead.
  bar->setRange(lower, upper > lower ? upper : lower + 1);
  bar->setValue(position);
}

void MainWindow::done(int result) {
  if (!logic_.RequestClose()) {
    // Carried out when the running command ends; until then the window says so.
    statusBar_->showMessage(
        FromCp1252(logic_.StopPending() ? kStopPendingText : kClosePendingText));
    return;
  }
  const QRect place = geometry();
  logic_.RememberGeometry({place.x(), place.y(), place.width(), place.height()});
  QDialog::done(result);
}

void MainWindow::RestorePlace() {
  const std::optional<WindowMemory::Geometry> remembered = logic_.RememberedGeometry();
  if (!remembered) return;
  const QRect place(remembered->x, remembered->y, remembered->width, remembered->height);
  // Only onto a screen that is still there: a laptop taken off its second monitor
  // must not open its window out of sight.
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(place)) {
      setGeometry(QRect(place.topLeft(), place.size().expandedTo(minimumSize())));
      return;
    }
  }
  resize(place.size().expandedTo(minimumSize()));
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && logic_.Busy()) {
    if (logic_.OnStop()) statusBar_->showMessage(FromCp1252(kStopPendingText));
    event->accept();
    return;
  }
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QDialog::keyPressEvent(event);
    return;
  }
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (button && button->isEnabled() && plain) button->click();
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  controls_.FollowGrowth(size() - ClientSize(*this, MainWindowTemplate()));
  if (statusBar_) PlaceStatusBar();
}

void MainWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // The focus frame shows from the start, as after a Tab, so the user sees where
  // Enter and Space go.
  setAttribute(Qt::WA_KeyboardFocusChange, true);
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
