#pragma once
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/DownloaderDialog.h"
#include "qt/DialogTemplate.h"
#include "qt/StatusPanes.h"
#include "qt/WindowHooks.h"
#include "report/FlashPhase.h"
#include "state/DialogView.h"

namespace tolvik {

// The program's one window: the HEX file, the log, the progress bar, the five main
// buttons, the CRC source box and the status bar. It shows what the window logic
// (DownloaderDialog) asks for and hands it the user's commands; the logic decides
// everything else.
//
// While a command waits for the dongle the link pumps this window's events, so it
// repaints and a close can arrive; the close is carried out once the command ends,
// and the status bar shows meanwhile that it is pending. Escape stops the command
// at its next safe point. Nothing the user opens meanwhile (a menu, the About box)
// holds the command up: menus pop up without an event loop of their own, and the
// About item and Save Log wait until the command has ended.
//
// The file box shows the file Flash loads and takes no typing: Browse, a file
// dropped on the window and the box's list of recent files set it. The window
// opens where and as large as it was last closed; the log takes any extra room.
class MainWindow final : public QDialog, public DialogView {
 public:
  MainWindow(uint8_t variant, WindowHooks hooks, QWidget* parent = nullptr);
  ~MainWindow() override;

  DownloaderDialog& Logic() { return logic_; }
  QWidget* Control(int id) const { return controls_.Find(id); }
  const DialogControls& Controls() const { return controls_; }
  QListWidget& Log() const;
  StatusPanes& StatusBar() const { return *statusBar_; }
  // The window's context menu: the log's Copy, Copy All and Save Log..., and the
  // item that opens the About box.
  QAction& AboutAction() const { return *aboutAction_; }
  QAction& CopyAction() const { return *copyAction_; }
  QAction& CopyAllAction() const { return *copyAllAction_; }
  QAction& SaveLogAction() const { return *saveLogAction_; }
  // The file box's button that lists the recent files.
  QAction& RecentFilesAction() const { return *recentFilesAction_; }
  WindowHooks& Hooks() { return hooks_; }

  // Started with --simulate: the title and the status bar say "Simulator", so a
  // simulated download is never taken for one on hardware.
  void MarkSimulator();
  // Started with --serial: the title names the dongle ("DORMEX - 90477968"), so two
  // windows side by side can be told apart.
  void NameDongle(const std::string& serial);

  // The Configure button and the About item; they run their dialogs modally.
  void RunConfiguration();
  void RunAboutBox();
  // The log as text, one line each: the selected lines, or all of them.
  QString LogText(bool selectedOnly) const;
  // Save Log...: asks where, then writes the log there as UTF-8 text.
  void SaveLog();
  // The recent files as a menu under the file box; a pick becomes the file.
  void ShowRecentFiles();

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
  // Escape while a command runs stops it rather than closing the window.
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Runs a command that disables the main buttons while it talks to the dongle. The
  // keys go to the window meanwhile (never on to Exit), and afterwards the focus
  // returns to `clicked`, or to the next button of the road when that one is off.
  // `firstPhase` is where the command begins (connect, load, run); the sequences'
  // own log lines carry it on. At its end the log shows its last lines.
  void RunCommand(QAbstractButton* clicked, FlashPhase firstPhase,
                  const std::function<int()>& command);
  // The line a Flash ends with: how it went, in the words of `tolvik flash`.
  void LogFlashEnding(int result, uint32_t startMs);
  // Appends a line of the window's own, already in Unicode.
  void AppendOwnLine(const QString& line);
  void SetCommandRunning(bool running);
  void ConnectButtons();
  void AddMenuItems();
  void AddRecentFilesButton();
  void AddHelpKey();
  void PlaceStatusBar();
  void RestorePlace();
  void ShowTitle();

  WindowHooks hooks_;
  DialogControls controls_;
  StatusPanes* statusBar_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* copyAction_ = nullptr;
  QAction* copyAllAction_ = nullptr;
  QAction* saveLogAction_ = nullptr;
  QAction* recentFilesAction_ = nullptr;
  DownloaderDialog logic_;
  bool simulator_ = false;
  QString baseTitle_;
  QString dongleName_;
  // The phase of the running command, from its start and its log lines.
  std::optional<FlashPhase> phase_;
  bool shownOnce_ = false;
};

}  // namespace tolvik
