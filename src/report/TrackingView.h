#pragma once
#include "report/FlashTracker.h"
#include "state/DialogView.h"

namespace tolvik {

// The main window as a flash shows it: log lines, message boxes and the progress
// bar go to the tracker, which reports them. Buttons, panes and scrolling have
// nothing to show outside a window.
class TrackingView final : public DialogView {
 public:
  explicit TrackingView(FlashTracker& tracker) : tracker_(tracker) {}

  int AppendLog(const std::string& line) override {
    tracker_.OnLogLine(line);
    return lineCount_++;
  }
  void SetLogTopIndex(int) override {}
  void ClearLog() override {}
  void EnableControl(int, bool) override {}
  void SetControlText(int, const std::string&) override {}
  void SetWindowTitle(const std::string&) override {}
  void SetStatusPane(int, const std::string&) override {}
  void ShowMessageBox(const std::string& text) override { tracker_.OnMessageBox(text); }
  // No one at a terminal answers a file chooser: always cancelled.
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest&) override {
    return std::nullopt;
  }
  void Repaint() override {}
  void PumpMessages() override {}

 protected:
  void ShowProgress(int lower, int upper, int position) override {
    tracker_.OnProgress(lower, upper, position);
  }

 private:
  FlashTracker& tracker_;
  int lineCount_ = 0;
};

}  // namespace tolvik
