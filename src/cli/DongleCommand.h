#pragma once
#include <functional>

#include "app/DownloaderDialog.h"
#include "cli/DongleOptions.h"

namespace tolvik {

// What a dongle command does with the main window's logic once the dongle is
// installed; returns the exit status.
using DongleWork = std::function<int(DownloaderDialog& dialog)>;

// Runs one command against the dongle the options name: installs the device (and,
// for the simulator, its clock), starts from the program's start-up values without
// a settings file, runs `work` over a console window, closes the dongle, then
// writes what the simulator options ask for. Returns the exit status.
int RunDongleCommand(const DongleOptions& options, const DongleWork& work);

}  // namespace tolvik
