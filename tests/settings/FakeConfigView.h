#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/ConfigDialog.h"
#include "settings/ConfigView.h"

namespace tolvik::testing {

// A Configuration dialog window that records what the logic did to it and plays the
// user's part from a script while it runs modally.
class FakeConfigView : public ConfigView {
 public:
  using UserScript = std::function<void(FakeConfigView& view, ConfigDialog& dialog)>;

  int RunModal(ConfigDialog& dialog) override {
    ++runCount;
    if (user) user(*this, dialog);
    return result;
  }
  void EndDialog(int r) override { result = r; }

  void SetChecked(int id, bool checked) override { checks[id] = checked; }
  bool IsChecked(int id) const override {
    auto it = checks.find(id);
    return it != checks.end() && it->second;
  }
  void SetRadioIndex(int index) override { radio = index; }
  int RadioIndex() const override { return radio; }
  void ClearPortEntries() override {
    ports.clear();
    selectedPort = -1;
  }
  void AddPortEntry(const std::string& text) override { ports.push_back(text); }
  void SelectPortEntry(int index) override { selectedPort = index; }
  int SelectedPortEntry() const override { return selectedPort; }
  void SetEditText(int id, const std::string& text) override { edits[id] = text; }
  std::string EditText(int id) const override {
    auto it = edits.find(id);
    return it == edits.end() ? std::string() : it->second;
  }
  void ShowControl(int id, bool isShown) override { shown[id] = isShown; }
  std::optional<std::string> ChooseOpenFile(const ConfigFileRequest& request) override {
    requests.push_back(request);
    if (chosenFiles.empty()) return std::nullopt;
    std::optional<std::string> next = chosenFiles.front();
    chosenFiles.pop_front();
    return next;
  }

  UserScript user;
  int runCount = 0;
  int result = 0;  // 0 until the logic ends the dialog
  std::map<int, bool> checks;
  int radio = -2;
  std::vector<std::string> ports;
  int selectedPort = -2;
  std::map<int, std::string> edits;
  std::map<int, bool> shown;
  std::vector<ConfigFileRequest> requests;
  // Answers of the file chooser, in order; nullopt (or none left) means cancelled.
  std::deque<std::optional<std::string>> chosenFiles;
};

}  // namespace tolvik::testing
