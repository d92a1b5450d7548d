// How a command runs in the main window: the buttons off and the focus kept from
// Exit meanwhile, the phase followed through the log, and the lines a command ends
// with (a Flash's file and summary, a stop, a dongle that was not found).
#include <QFileInfo>
#include <QTime>
#include <memory>

#include "image/FirmwareSnapshot.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/VisibleText.h"
#include "dialogs/MainTemplate.h"
#include "report/CommandEnding.h"
#include "qt/MainWindow.h"
#include "qt/Text.h"
#include "session/FailureReason.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr const char* kConnectingFormat = "Connecting to dongle %1 ...";
constexpr double kSecondsPerMs = 0.001;

}  // namespace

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
  // A Flash reads its file once: the download sends and the log names the same
  // bytes, even when the file is replaced in the seconds the download takes.
  std::unique_ptr<FirmwareSnapshot> snapshot;
  std::string loadedFileLine;
  if (firstPhase == FlashPhase::kLoad) {
    snapshot = std::make_unique<FirmwareSnapshot>(projectState.hexFilePath);
    const QFileInfo file(FromPathBytes(projectState.hexFilePath));
    loadedFileLine =
        SnapshotFileLine(file.filePath().toStdString(), projectState.hexFilePath, *snapshot);
  }
  const uint32_t startMs = ActiveClock().TickMs();
  const int result = command();
  if (!isVisible()) return;  // a close put off until now has been carried out
  if (firstPhase == FlashPhase::kLoad) {
    if (!loadedFileLine.empty()) AppendOwnLine(QString::fromStdString(loadedFileLine));
    LogFlashEnding(result, startMs);
  } else if (logic_.StoppedByUser()) {
    AppendLog(StoppedLine(*phase_));
  } else if (result == 0 && firstPhase == FlashPhase::kConnect &&
             projectState.linkStatusText == link_texts::kCantFindDongle) {
    // Which dongle was looked for, and how to find the right one.
    QString notFound = QString::fromStdString(DongleNotFoundText());
    notFound[0] = notFound[0].toUpper();
    AppendOwnLine(QStringLiteral("   ") + notFound);
    AppendOwnLine(
        QStringLiteral("   ") +
        QString::fromLatin1(simulator_ ? kSimulatedDongleHint : DongleNotFoundHint(false).c_str()));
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
  CommandEnding ending;
  ending.phase = *phase_;
  ending.result = result;
  ending.stoppedByUser = logic_.StoppedByUser();
  ending.fileName = QFileInfo(path).fileName().toStdString();
  ending.bytesProgrammed = s.programEnabled == 1 ? s.hexByteCount : 0;
  ending.seconds = static_cast<uint32_t>(ActiveClock().TickMs() - startMs) * kSecondsPerMs;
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

int MainWindow::AppendLog(const std::string& line) {
  // The sequences open each phase with a line of their own.
  if (phase_) {
    if (const std::optional<FlashPhase> opened = PhaseOpenedBy(line)) phase_ = opened;
  }
  QListWidget& log = Log();
  // Texts from outside (a file name, the target's identity) shown as they are could
  // hold line breaks and control characters: made visible, as on a terminal.
  log.addItem(QString::fromStdString(VisibleText(Cp1252ToUtf8(line))));
  const int index = log.count() - 1;
  // A request the dongle answered with a code that is no acknowledge leaves no
  // detail behind "Failure:"; the code says why, as tolvik says it.
  if (line == kFailureWithoutDetail) {
    AppendOwnLine(QStringLiteral("   Reason: ") + QString::fromStdString(RefusedRequestReason()));
  }
  return index;
}

void MainWindow::AppendOwnLine(const QString& line) {
  Log().addItem(QString::fromStdString(VisibleText(line.toStdString())));
}

}  // namespace tolvik
