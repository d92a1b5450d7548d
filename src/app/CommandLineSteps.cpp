// The steps of a download the command line runs on their own: `tolvik verify` and
// `tolvik erase`. They run as Flash does, so a close that arrives meanwhile waits.
#include "app/DownloaderDialog.h"
#include "download/MassEraseOnly.h"
#include "state/WindowOps.h"

namespace tolvik {

VerifyOnlyOutcome DownloaderDialog::OnVerifyOnly() {
  BusyScope busy(*this);
  DisableAllButtons(view_);
  const VerifyOnlyOutcome outcome = RunVerifyOnly(view_);
  EnableAllButtons(view_);
  busy.Ended(outcome.result == VerifyOnlyOutcome::Result::kMatches ? 1 : 0);
  return outcome;
}

int DownloaderDialog::OnMassEraseOnly() {
  BusyScope busy(*this);
  DisableAllButtons(view_);
  const int result = RunMassEraseOnly(view_);
  EnableAllButtons(view_);
  return busy.Ended(result);
}

}  // namespace tolvik
