#pragma once
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <cstdint>
#include <functional>

#include "app/DownloaderDialog.h"
#include "qt/DialogTemplate.h"
#include "qt/StatusPanes.h"
#include "qt/WindowHooks.h"
#include "state/DialogView.h"

namespace tolvik {

// The program's one window: the HEX file, the log, the progress bar, the five main
// buttons, the CRC source box and the status bar. It shows what the window logic
// (DownloaderDialog) asks for and hands it the user's commands; the logic decides
// everything else.
//
// While a command waits for the dongle the link pumps this window's events, so it
// repaints and a close can arrive; the close is carried out once the command ends,
// and the status bar shows meanwhile that it is pending.
//
// The window opens at its template's size and may be made larger: the log takes the
// room. Its size is not kept between runs.
class MainWindow final : public QDialog, public DialogView {
 public:
  MainWindow(uint8_t variant, WindowHooks hooks, QWidget* parent = nullptr);
  ~MainWindow() override;

  DownloaderDialog& Logic() { return logic_; }
  QWidget* Control(int id) const { return controls_.Find(id); }
  const DialogControls& Controls() const { return controls_; }
  QListWidget& Log() const;
  StatusPanes& StatusBar() const { return *statusBar_; }
  // The window's context-menu item that opens the About box.
  QAction& AboutAction() const { return *aboutAction_; }
  WindowHooks& Hooks() { return hooks_; }

  // Started with --simulate: the title and the status bar say "Simulator", so a
  // simulated download is never taken for one on hardware.
  void MarkSimulator();

  // The Configure button and the About item; they run their dialogs modally.
  void RunConfiguration();
  void RunAboutBox();

  // DialogView
  int AppendLog(const std::string& line) override;
  void SetLogTopIndex(int index) override;
  void ClearLog() override;
  void EnableControl(int id, bool enabled) override;
  void SetControlText(int id, const std::string& text) override;
  void SetWindowTitle(const std::string& title) override;
  void SetStatusPane(int pane, const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override;
  void Repaint() override;
  void PumpMessages() override;

 protected:
  void ShowProgress(int lower, int upper, int position) override;
  // Exit, Escape and the close box all end here; the logic closes the dongle first,
  // or puts the close off while a command runs.
  void done(int result) override;
  // Enter presses the push button that has the focus and nothing else: the window
  // has no default button, so Enter closes it only from Exit.
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Runs a command that disables the main buttons while it talks to the dongle. The
  // keys go to the window meanwhile (never on to Exit), and afterwards the focus
  // returns to `clicked`, or to the next button of the road when that one is off.
  void RunCommand(QAbstractButton* clicked, const std::function<void()>& command);
  void ConnectButtons();
  void AddAboutItem();
  void AddHelpKey();
  void PlaceStatusBar();

  WindowHooks hooks_;
  DialogControls controls_;
  StatusPanes* statusBar_ = nullptr;
  QAction* aboutAction_ = nullptr;
  DownloaderDialog logic_;
  bool simulator_ = false;
  QString baseTitle_;
};

}  // namespace tolvik
