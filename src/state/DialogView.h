#pragma once
#include <optional>
#include <string>

namespace tolvik {

// Control IDs of the main window; the logic names controls by them.
enum ControlId : int {
  kIdExit = 2,
  kIdFileEdit = 1000,
  kIdBrowse = 1001,
  kIdLog = 1002,
  kIdProgress = 1003,
  kIdConfigure = 1004,
  kIdStart = 1005,
  kIdFlash = 1006,
  kIdRun = 1007,
  kIdSecWrite = 1008,
  kIdNotKrmx5510 = 1009,
  kIdReadStatus = 1014,
  kIdTest = 1016,
  kIdDownloadCmd = 1017,
  kIdStartLin = 1023,
  kIdDoLinFlash = 1024,
  kIdCrcText = 1025,
};

inline constexpr int kStatusPaneCount = 7;

// What the logic asks of a file-open dialog.
struct FileChooserRequest {
  std::string title;             // "Select File"
  std::string filter;            // "*.hex |*.hex|All Files|*.*||" (pairs of label|pattern)
  std::string initialPath;       // may be empty
  bool executablesOnly = false;  // list only files this user may run
};

// Everything the logic asks of the main window. Qt implements it in the desktop
// programs, the command line prints through it, tests record it. Texts are
// Windows-1252; the implementation converts them for display.
//
// The progress bar's arithmetic (range, position, step and the wrap of a step past
// the upper end) lives here, so every window shows the same numbers; an
// implementation only displays what ShowProgress hands it.
class DialogView {
 public:
  virtual ~DialogView() = default;

  // Log list: appends a line and returns its index; sets the top visible line; empties.
  virtual int AppendLog(const std::string& line) = 0;
  virtual void SetLogTopIndex(int index) = 0;
  virtual void ClearLog() = 0;

  // Buttons and edit boxes by control ID.
  virtual void EnableControl(int id, bool enabled) = 0;
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual void SetWindowTitle(const std::string& title) = 0;

  // Status bar pane 0..6.
  virtual void SetStatusPane(int pane, const std::string& text) = 0;

  // Modal interactions. A message box has one OK button and the program's caption.
  virtual void ShowMessageBox(const std::string& text) = 0;
  virtual std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) = 0;

  // Paints the window at once / processes pending window events.
  virtual void Repaint() = 0;
  virtual void PumpMessages() = 0;

  // Progress bar.
  void SetProgressRange(int lower, int upper);
  void GetProgressRange(int& lower, int& upper) const;
  void SetProgressPos(int position);
  int ProgressPos() const { return progressPos_; }
  void OffsetProgressPos(int delta);
  void SetProgressStep(int step);
  // Advances by the step; past the upper end the bar starts over from the lower end.
  void StepProgress();

 protected:
  virtual void ShowProgress(int lower, int upper, int position) = 0;

 private:
  int Clamp(int position) const;
  int progressLower_ = 0;
  int progressUpper_ = 100;
  int progressPos_ = 0;
  int progressStep_ = 10;
};

}  // namespace tolvik
