/*
 * Drives the main window through a scripted session when the directory variable is set, and saves
 * PNG pictures of the dialogs, the window and the icon. The tour replaces the window's hooks:
 * message boxes go to standard error, and Browse receives the hex file named in the environment. A
 * modal dialog blocks Run inside its own event loop, so a zero-delay timer queued just before each
 * one runs the code that pictures the dialog and closes it. Every failure is recorded and becomes
 * exit status 1.
 */
#include "qt/ScreenshotTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "qt/ConfigWindow.h"
#include "qt/MainWindow.h"
#include "qt/ProgramIcon.h"
#include "settings/ConfigView.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr const char* kDirectoryVariable = "TOLVIK_SCREENSHOT_DIR";
constexpr const char* kHexFileVariable = "TOLVIK_SCREENSHOT_HEX";
constexpr int kIconPicturePixels = 128;
constexpr int kIdDialogOk = 1;

class ScreenshotTour {
 public:
  ScreenshotTour(MainWindow& window, QString program, QDir directory, QString hexFile)
      : window_(window),
        program_(std::move(program)),
        directory_(std::move(directory)),
        hexFile_(std::move(hexFile)) {}

  void Run() {
    WindowHooks& hooks = window_.Hooks();
    hooks.messageBox = [this](QWidget*, const QString&, const QString& text) {
      std::fprintf(stderr, "%s: message box: %s\n", qPrintable(program_), qPrintable(text));
    };
    hooks.chooseOpenFile = [this](QWidget*, const FileChooserRequest&) {
      return std::optional<QString>(hexFile_);
    };

    // Inside each modal dialog's own event loop: set it up, picture it, close it.
    QTimer::singleShot(0, [this] { PictureConfiguration(); });
    // Blocks until the dialog closes; the timer queued above fires inside the dialog's own loop.
    window_.RunConfiguration();
    // Browse takes hexFile_ through the replaced chooseOpenFile hook. A control that is not a
    // button is passed over.
    for (int id : {kIdBrowse, kIdStart, kIdFlash, kIdRun}) Click(window_.Control(id));
    Save(window_.grab(), "main");
    QTimer::singleShot(0, [this] { PictureAbout(); });
    window_.RunAboutBox();
    Save(DrawProgramIcon(kIconPicturePixels), "icon");
    // The exit happens only after both dialogs have closed and every picture has been tried.
    QCoreApplication::exit(failed_ ? 1 : 0);
  }

 private:
  void PictureConfiguration() {
    auto* config = dynamic_cast<ConfigWindow*>(QApplication::activeModalWidget());
    if (!config) return Fail("the Configuration dialog did not open");
    // On the LIN variant, the calculated-CRC button is clicked; otherwise, both check boxes are
    // ticked before the picture is taken.
    if (projectState.linVariant == kLinVariant) {
      Click(config->Control(kIdCrcCalculatedButton));
    } else {
      for (int id : {kIdProgramBox, kIdVerifyBox}) {
        qobject_cast<QCheckBox*>(config->Control(id))->setChecked(true);
      }
    }
    Save(config->grab(), "configuration");
    Click(config->Control(kIdDialogOk));
  }

  void PictureAbout() {
    QWidget* about = QApplication::activeModalWidget();
    if (!about) return Fail("the About box did not open");
    Save(about->grab(), "about");
    qobject_cast<QDialog*>(about)->accept();
  }

  void Click(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->click();
  }

  void Save(const QPixmap& picture, const char* what) {
    // For example, program "velkan" and what "main" give velkan-main.png in the chosen directory.
    const QString path = directory_.filePath(QStringLiteral("%1-%2.png").arg(program_, what));
    if (!picture.save(path)) Fail(qPrintable(QStringLiteral("cannot write %1").arg(path)));
  }

  void Fail(const char* why) {
    std::fprintf(stderr, "%s: screenshots: %s\n", qPrintable(program_), why);
    failed_ = true;
  }

  MainWindow& window_;
  QString program_;
  QDir directory_;
  QString hexFile_;
  bool failed_ = false;
};

}  // namespace

void ScheduleScreenshotTourIfAsked(MainWindow& window, const QString& program) {
  const QString directory = qEnvironmentVariable(kDirectoryVariable);
  if (directory.isEmpty()) return;
  // The shared pointer copied into the timer's lambda keeps the tour alive until Run has finished.
  // Because the window is the context object, the timer does not fire if the window is destroyed
  // first.
  auto tour = std::make_shared<ScreenshotTour>(window, program, QDir(directory),
                                               qEnvironmentVariable(kHexFileVariable));
  QTimer::singleShot(0, &window, [tour] { tour->Run(); });
}

}  // namespace tolvik
