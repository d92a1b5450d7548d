/*
 * Stands in for the main window in tests. Each DialogView call it receives is recorded into a
 * public field, so a test can drive the logic and then inspect the log, the control states and
 * texts, the title, panes, message boxes and progress. File chooser answers are taken in order
 * from chosenFiles.
 */
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "state/DialogView.h"

namespace tolvik::testing {

// A main window that records what the logic did to it, for tests.
class RecordingView : public DialogView {
 public:
  // Returns the zero-based index of the new line, so the first line appended is 0.
  int AppendLog(const std::string& line) override {
    log.push_back(line);
    return static_cast<int>(log.size()) - 1;
  }
  void SetLogTopIndex(int index) override { logTopIndex = index; }
  void ClearLog() override {
    log.clear();
    ++clearCount;
  }
  void EnableControl(int id, bool enabled) override { this->enabled[id] = enabled; }
  void SetControlText(int id, const std::string& text) override { texts[id] = text; }
  void SetWindowTitle(const std::string& title) override { windowTitle = title; }
  void SetStatusPane(int pane, const std::string& text) override { panes[pane] = text; }
  void ShowMessageBox(const std::string& text) override { boxes.push_back(text); }
  // Every request is recorded, even one that ends cancelled. An empty queue answers as a cancel.
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override {
    chooserRequests.push_back(request);
    if (chosenFiles.empty()) return std::nullopt;
    std::optional<std::string> next = chosenFiles.front();
    chosenFiles.pop_front();
    return next;
  }
  void Repaint() override { ++repaintCount; }
  void PumpMessages() override { ++pumpCount; }

  // An id that was never enabled or disabled counts as disabled.
  bool IsEnabled(int id) const {
    auto it = enabled.find(id);
    return it != enabled.end() && it->second;
  }

  std::vector<std::string> log;
  int logTopIndex = 0;
  int clearCount = 0;
  std::map<int, bool> enabled;
  std::map<int, std::string> texts;
  std::string windowTitle;
  std::map<int, std::string> panes;
  std::vector<std::string> boxes;
  std::vector<FileChooserRequest> chooserRequests;
  // Answers of the file chooser, in order; nullopt (or none left) means cancelled.
  std::deque<std::optional<std::string>> chosenFiles;
  int repaintCount = 0;
  int pumpCount = 0;
  // Every position the progress bar showed, in order.
  std::vector<int> progressPositions;
  int progressLower = 0;
  int progressUpper = 0;

 protected:
  // Only the latest range is kept, but every position is appended.
  void ShowProgress(int lower, int upper, int position) override {
    progressLower = lower;
    progressUpper = upper;
    progressPositions.push_back(position);
  }
};

}  // namespace tolvik::testing
