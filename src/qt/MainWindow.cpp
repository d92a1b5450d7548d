#include "qt/MainWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "platform/MessageBox.h"
#include "dialogs/AboutTemplate.h"
#include "qt/AboutWindow.h"
#include "qt/ConfigWindow.h"
#include "dialogs/MainTemplate.h"
#include "qt/ProgramIcon.h"
#include "qt/Text.h"
#include "session/Version.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// The status bar while a close waits for the running command, and while a stop is
// on its way.
constexpr const char* kClosePendingText = "Closing when the running command has ended...";
constexpr const char* kStopPendingText = "Stopping before the next request to the dongle...";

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
  // A request refused because the user stopped the command is no error to stop at:
  // the box's words go to the log, and nothing waits for an OK.
  if (logic_.StopPending()) {
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    AppendLog("   " + line);
    return;
  }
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

}  // namespace tolvik
