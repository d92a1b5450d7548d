#pragma once
#include <ostream>

#include "state/DialogView.h"

namespace tolvik {

// The main window as the command line shows it: each log line goes to `out` as it
// is appended, its control characters made visible (platform/VisibleText.h), each message box to
// `err` as "tolvik: TEXT", both in UTF-8 and in the order they happen. Buttons, panes, scrolling
// and the progress bar have nothing to show on a terminal.
class ConsoleView : public DialogView {
 public:
  ConsoleView(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  int AppendLog(const std::string& line) override;
  void SetLogTopIndex(int) override {}
  void ClearLog() override {}
  void EnableControl(int, bool) override {}
  void SetControlText(int, const std::string&) override {}
  void SetWindowTitle(const std::string&) override {}
  void SetStatusPane(int, const std::string&) override {}
  void ShowMessageBox(const std::string& text) override;
  // No one at a terminal answers a file chooser: always cancelled.
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest&) override {
    return std::nullopt;
  }
  void Repaint() override {}
  void PumpMessages() override {}

 protected:
  void ShowProgress(int, int, int) override {}

 private:
  std::ostream& out_;
  std::ostream& err_;
  int lineCount_ = 0;
};

// A message box's text (UTF-8) as lines for standard error: every line of it begins
// with "tolvik: ", and each ends with a line feed. Control characters within a line
// (of a file name, a target's text) are made visible (VisibleText).
std::string MessageBoxLines(const std::string& utf8);

// Prints a message box the way ConsoleView does; for the boxes raised through
// tolvik::ShowMessageBox.
void PrintMessageBox(std::ostream& out, std::ostream& err, const std::string& text);

}  // namespace tolvik
