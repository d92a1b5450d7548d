#pragma once
#include <memory>
#include <optional>
#include <string>

#include "report/FlashReport.h"
#include "report/FlashTracker.h"
#include "report/Terminal.h"
#include "report/TrackingView.h"
#include "session/DongleCommand.h"
#include "session/FileLoad.h"
#include "session/FlashOptions.h"

namespace tolvik {

class DongleSession;

// The window and output of a flash: what the core shows goes through the tracker
// to the report.
class FlashOutput final : public CommandOutput {
 public:
  FlashOutput(FlashTracker& tracker, FlashReport& report)
      : tracker_(tracker), report_(report), view_(tracker) {}
  DialogView& View() override { return view_; }
  void MessageBox(const std::string& cp1252) override { tracker_.OnMessageBox(cp1252); }
  void CommandError(const std::string& utf8) override { report_.CommandError(utf8); }
  void ModeledTime(double seconds) override { modeledSeconds = seconds; }
  void Stopping(int) override { tracker_.NoticeStop(); }
  void Note(const std::string& utf8) override { report_.Note(utf8); }

  std::optional<double> modeledSeconds;

 private:
  FlashTracker& tracker_;
  FlashReport& report_;
  TrackingView view_;
};

// The report a flash's options ask for: the JSON stream or the terminal's.
std::unique_ptr<FlashReport> MakeFlashReport(const FlashOptions& options,
                                             const TerminalTraits& terminal);

// The check of FILE that `flash` and `verify` make before a dongle is opened, as
// the download will judge it, for the options' variant and flags and, on the
// simulator, its target; a real LIN target's smaller flash is judged again once
// Start has named it. Refusals go to `output`. Starts from `projectState` as a
// command does (WriteCommandStartValues).
bool CheckFlashFile(const FlashOptions& options, const FileCheckOutput& output);

// One board: the file judged as the download judges it (its boxes go to `report`),
// then Start, Flash and, when asked, Run, as the window's buttons do them, followed
// by the tracker. Fills in the outcome's status, phase and figures and, after a
// good download, its bytes and time. Returns the status.
int FlashBoard(const FlashOptions& o, DownloaderDialog& dialog, DongleSession& session,
               FlashTracker& tracker, FlashReport& report, FlashOutcome& outcome);

}  // namespace tolvik
