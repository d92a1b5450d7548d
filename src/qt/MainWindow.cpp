#include "qt/MainWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "platform/MessageBox.h"
#include "qt/AboutWindow.h"
#include "qt/ConfigWindow.h"
#include "qt/MainTemplate.h"
#include "qt/ProgramIcon.h"
#include "qt/Text.h"

namespace tolvik {
namespace {

// String 101: the About item the window adds to its menu.
constexpr const char* kAboutItemText =
    "Inf&o \xFC"
    "ber PRAVEK...";

// The status bar while a close waits for the running command.
constexpr const char* kClosePendingText = "Closing when the running command has ended...";

// Where the focus goes after a command when the button that started it is off:
// the next step of a download's road.
constexpr int kFocusAfterCommand[] = {kIdStart, kIdFlash, kIdConfigure, kIdBrowse};

}  // namespace

MainWindow::MainWindow(uint8_t variant, WindowHooks hooks, QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)), logic_(*this, variant) {
  controls_ = BuildControls(*this, MainWindowTemplate());
  const QSize templateSize = ClientSize(*this, MainWindowTemplate());
  resize(templateSize);
  setMinimumSize(templateSize);
  // No button is pressed by an Enter that lands elsewhere (see keyPressEvent).
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  setWindowIcon(ProgramIcon());
  statusBar_ = new StatusPanes(this);
  PlaceStatusBar();
  ConnectButtons();
  AddAboutItem();
  AddHelpKey();

  // Message boxes raised anywhere below (link, download, settings) appear over this
  // window, and the link's waits for the dongle keep it alive.
  SetMessageBoxSink([this](const std::string& text) { ShowMessageBox(text); });
  SetMessagePump([this] { PumpMessages(); });
  logic_.SetCloseHandler([this] { reject(); });

  logic_.OnInitDialog();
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
  auto onCommand = [this, onClick](int id, auto command) {
    auto* button = controls_.As<QAbstractButton>(id);
    onClick(id,
            [this, button, command] { RunCommand(button, [this, command] { command(logic_); }); });
  };
  onCommand(kIdStart, [](DownloaderDialog& logic) { logic.OnStart(); });
  onCommand(kIdFlash, [](DownloaderDialog& logic) { logic.OnFlash(); });
  onCommand(kIdRun, [](DownloaderDialog& logic) { logic.OnRun(); });
  onClick(kIdTest, [this] { logic_.OnTest(); });
  onClick(kIdSecWrite, [this] { logic_.OnSecWriteSw(); });
  onClick(kIdReadStatus, [this] { logic_.OnReadStatus(); });
  onClick(kIdDownloadCmd, [this] { logic_.OnDownloadCmd(); });
  onClick(kIdStartLin, [this] { logic_.OnStartLin(); });
  onClick(kIdDoLinFlash, [this] { logic_.OnDoLinFlash(); });
  onClick(kIdNotKrmx5510, [this] { logic_.OnWrongFrame(); });
}

void MainWindow::RunCommand(QAbstractButton* clicked, const std::function<void()>& command) {
  // A disabled button hands its focus on along the tab order, and Exit is next.
  setFocus(Qt::OtherFocusReason);
  command();
  if (!isVisible()) return;  // a close put off until now has been carried out
  if (!logic_.CloseRequested()) statusBar_->clearMessage();
  std::vector<QWidget*> candidates{clicked};
  for (int id : kFocusAfterCommand) candidates.push_back(Control(id));
  for (QWidget* candidate : candidates) {
    if (candidate->isEnabled() && candidate->isVisible()) {
      candidate->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// The window manager's own window menu is out of this program's reach, so the
// About item sits in the window's context menu (right click or the menu key).
void MainWindow::AddAboutItem() {
  aboutAction_ = new QAction(FromCp1252(kAboutItemText), this);
  connect(aboutAction_, &QAction::triggered, this, [this] { RunAboutBox(); });
  addAction(aboutAction_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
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
  AboutWindow aboutWindow(this);
  logic_.OnAbout(aboutWindow);
}

int MainWindow::AppendLog(const std::string& line) {
  QListWidget& log = Log();
  log.addItem(FromCp1252(line));
  return log.count() - 1;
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
  setWindowTitle(simulator_ ? baseTitle_ + QStringLiteral(" - Simulator") : baseTitle_);
}

void MainWindow::MarkSimulator() {
  if (simulator_) return;
  simulator_ = true;
  if (baseTitle_.isEmpty()) baseTitle_ = windowTitle();
  setWindowTitle(baseTitle_ + QStringLiteral(" - Simulator"));
  statusBar_->addPermanentWidget(new QLabel(QStringLiteral("Simulator"), statusBar_));
}

void MainWindow::SetStatusPane(int pane, const std::string& text) {
  statusBar_->SetPaneText(pane, FromCp1252(text));
}

void MainWindow::ShowMessageBox(const std::string& text) {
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
    statusBar_->showMessage(FromCp1252(kClosePendingText));
    return;
  }
  QDialog::done(result);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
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

}  // namespace tolvik
