#pragma once
#include <functional>
#include <string>

#include "app/DownloaderDialog.h"
#include "session/DongleOptions.h"

namespace tolvik {

class DongleSession;

// What a dongle command does with the main window's logic once the dongle is
// installed; returns the exit status.
using DongleWork = std::function<int(DownloaderDialog& dialog, DongleSession& session)>;

// Where a dongle command's output goes.
class CommandOutput {
 public:
  virtual ~CommandOutput() = default;
  // The main window the command runs.
  virtual DialogView& View() = 0;
  // A message box raised anywhere in the core (Windows-1252).
  virtual void MessageBox(const std::string& cp1252) = 0;
  // The command's own complaint: a dongle that cannot be set up, a file it cannot
  // write (UTF-8).
  virtual void CommandError(const std::string& utf8) = 0;
  // The simulator's modelled time, when --sim-time asks for it; comes last.
  virtual void ModeledTime(double seconds) = 0;
  // A stop was asked for by `signal`; said once, the moment a wait sees it.
  virtual void Stopping(int signal) = 0;
  // The command's own word that is no complaint: which dongle it took (UTF-8).
  virtual void Note(const std::string& utf8) = 0;
};

// Runs one command against the dongle the options name (when they name none and the
// default is not plugged in, the only adapter that answers as the variant's dongle,
// said as a note; with several, the command is refused with exit 2 and their
// list): installs the device (and,
// for the simulator, its clock), starts from the program's start-up values without
// a settings file, runs `work` over the output's window, closes the dongle, then
// writes what the simulator options ask for. Returns the exit status. While
// `work` runs, a first SIGINT, SIGTERM or SIGHUP stops it before its next request
// (the output is told at once, even in the middle of a long wait); a command it cut
// short ends with 130, 143 or 129.
int RunDongleCommand(const DongleOptions& options, CommandOutput& output, const DongleWork& work);

// The same on the console: log lines on stdout as they are appended, message boxes
// and errors on stderr as "tolvik: TEXT", "modeled time: ..." as the last line of
// stdout.
int RunDongleCommand(const DongleOptions& options, const DongleWork& work);

// A console command's failure: `reason` on stderr as "tolvik: REASON" (unless a stop
// was asked for: the command then says it was interrupted); returns `status`.
int ConsoleFailure(const std::string& reason, int status);

}  // namespace tolvik
