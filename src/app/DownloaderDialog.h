#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "download/VerifyOnly.h"
#include "settings/WindowMemory.h"
#include "state/DialogView.h"

namespace tolvik {

class ConfigView;
class AboutView;

// The main window's logic, without any toolkit: start-up, Browse, Start, Flash,
// Run, the Configuration and About dialogs, help, the hidden service buttons and
// closing. The desktop programs and the command line drive it over a DialogView.
//
// Every handler runs to its end before it returns. While a command waits for the
// dongle the window keeps processing its events, so a close can arrive in the
// middle of an exchange: the dialog then puts the close off until the command has
// ended, says so in the log, and the dongle is never closed under a running
// exchange. When that command fails the window stays open, so the user can read why.
class DownloaderDialog {
 public:
  DownloaderDialog(DialogView& view, uint8_t variant);
  DownloaderDialog(const DownloaderDialog&) = delete;
  DownloaderDialog& operator=(const DownloaderDialog&) = delete;

  // The start-up sequence: defaults, settings file, title, status bar, variant
  // controls and the first hints. Returns 1.
  int OnInitDialog();

  // Opens the file chooser in the current file's folder; a confirmed choice goes
  // to OnFileChosen.
  void OnBrowse();
  // Browse, a file dropped on the window and a pick from the recent files end here:
  // `path` becomes the file Flash loads and the box shows, the settings are saved,
  // the log starts over with the connect hints, and the file is judged at once by
  // the download's own check: one line of what it holds, or its refusal. Returns
  // false, changing nothing, while a command runs.
  bool OnFileChosen(const std::string& path);
  // Connects and identifies dongle and target. Returns 1 when connected.
  int OnStart();
  // Runs the variant's download sequence. Returns what the sequence returned.
  int OnFlash();
  // Starts the downloaded program. Returns 1 when the target acknowledged.
  int OnRun();

  // Two steps of the download that only the command line runs alone (the window
  // has no button for them), with the buttons disabled as for Flash: the verify of
  // the file against the target, and the mass erase without a file. The mass erase
  // returns 1 when the target confirmed it.
  VerifyOnlyOutcome OnVerifyOnly();
  int OnMassEraseOnly();

  // Runs the Configuration dialog shown by `configDialog`, then refreshes the log
  // hints, the CRC text and the status bar.
  void OnConfigure(ConfigView& configDialog);
  // The system-menu item "Inf&o über PRAVEK...": fills and runs the About box.
  void OnAbout(AboutView& aboutBox);
  // F1: opens the help page in the configured browser.
  void OnHelp();

  // The hidden service buttons.
  void OnSecWriteSw();
  void OnDownloadCmd();
  void OnReadStatus();
  void OnStartLin();
  void OnDoLinFlash();
  void OnWrongFrame();
  void OnTest();

  // Exit, Escape and the window's Close. Returns true when the window may close now
  // (the dongle is closed). While a command runs it returns false, remembers the
  // request and logs that the close is put off; when the command has ended the
  // dongle is closed and the close handler called, unless the command failed: then
  // the window stays open with a log line that says why, and the request is dropped.
  // A second close while the command runs also stops it (OnStop), and the window
  // then closes however the command ended.
  bool RequestClose();
  // Escape while a command runs: asks it to stop at its next safe point, the stop
  // Ctrl-C asks of tolvik (no request is written after it, so the dongle is left
  // between two requests). Returns false when no command runs.
  bool OnStop();
  // Called when a deferred close can be carried out; the window closes itself.
  void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

  // A command is talking to the dongle.
  bool Busy() const { return busyDepth_ > 0; }
  // A close arrived while busy and waits for the command to end.
  bool CloseRequested() const { return closeRequested_; }
  // The dongle has been closed for the end of the program.
  bool Closed() const { return closed_; }
  // A stop was asked of the running command.
  bool StopPending() const { return stopAsked_; }
  // The last command ended early because the user stopped it.
  bool StoppedByUser() const { return stoppedByUser_; }

  // Where the start-up sequence looks for the settings file: the running program's
  // own directory unless told otherwise (ending in '/').
  void UseProgramDirectory(std::string directory) { programDirectory_ = std::move(directory); }

  // The files used last, most recent first, and the window's place when it last
  // closed; both kept in a file of their own beside the settings.
  const std::vector<std::string>& RecentFiles() const { return memory_.recentFiles; }
  std::optional<WindowMemory::Geometry> RememberedGeometry() const { return memory_.geometry; }
  void RememberGeometry(const WindowMemory::Geometry& geometry);

  uint8_t Variant() const { return variant_; }
  // The text members exchanged with edit boxes 1000 and 1025.
  const std::string& FileText() const { return fileText_; }
  const std::string& CrcText() const { return crcText_; }

 private:
  // Marks a dongle command as running; on its end carries out a deferred close.
  class BusyScope {
   public:
    explicit BusyScope(DownloaderDialog& dialog);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // The command's result (1 success, 0 failure), passed through. A command that
    // never reports one counts as a success.
    int Ended(int result) {
      failed_ = result == 0;
      return result;
    }

   private:
    DownloaderDialog& dialog_;
    bool failed_ = false;
  };

  void TransferTextMembers();
  void AppendStartupHints();
  void SetUpVariantControls();
  void CloseDongleOnce();
  void JudgeChosenFile();
  // Logs that the file Flash is about to download is no longer the one judged when
  // it was chosen (replaced, rebuilt, cut short in a copy).
  void NoteChangedFile();
  void SaveWindowMemoryFile();

  DialogView& view_;
  uint8_t variant_;
  std::string fileText_;
  // The file as it was judged when chosen: its path and the SHA-256 of its bytes.
  struct JudgedFile {
    std::string path;
    std::string sha256;
  };
  std::optional<JudgedFile> judged_;
  std::string crcText_;
  std::string programDirectory_;
  std::string windowMemoryPath_;
  WindowMemory memory_;
  int busyDepth_ = 0;
  bool closeRequested_ = false;
  bool closed_ = false;
  bool stopAsked_ = false;
  bool stoppedByUser_ = false;
  std::function<void()> closeHandler_;
};

}  // namespace tolvik
