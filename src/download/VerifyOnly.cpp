#include "download/VerifyOnly.h"

#include "download/DownloadTexts.h"
#include "download/FileCheck.h"
#include "download/I2cDownload.h"
#include "download/LinRun.h"
#include "download/LogLines.h"
#include "image/ImageChecksum.h"
#include "image/Targets.h"
#include "link/Transport.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

using Result = VerifyOnlyOutcome::Result;

VerifyOnlyOutcome VerifyI2c(DialogView& view) {
  VerifyOnlyOutcome outcome;
  RecordFrame failed;
  if (I2cVerifyPass(view, failed)) {
    outcome.result = Result::kMatches;
    return outcome;
  }
  outcome.first = failed.address;
  outcome.end = failed.EndAddress();
  // The target refuses a verify packet whose bytes its flash does not hold; a dongle
  // that gave up, or USB, says nothing about the flash. A refused exchange leaves
  // the link texts empty.
  const ProjectState& s = projectState;
  const bool refusedByTarget = s.lastDongleReply == kAnswerNoAck && s.linkStatusText.empty();
  outcome.result = refusedByTarget ? Result::kDiffers : Result::kFailed;
  return outcome;
}

VerifyOnlyOutcome VerifyLin(DialogView& view) {
  VerifyOnlyOutcome outcome;
  // The target holds the image with its checksum word; its page 0 sums with it.
  ApplyImageChecksum();
  LinRun run(view);
  if (!LinVerifyPages(run)) return outcome;
  if (run.firstDifferingPage) {
    outcome.result = Result::kDiffers;
    outcome.page = *run.firstDifferingPage;
    outcome.first = kLinFlashBase + *run.firstDifferingPage * kPageBytes;
    outcome.end = outcome.first + kPageBytes;
    return outcome;
  }
  AppendLogLine(view, kTextVerifyComplete);
  outcome.result = Result::kMatches;
  return outcome;
}

}  // namespace

VerifyOnlyOutcome RunVerifyOnly(DialogView& view) {
  const uint8_t variant = projectState.linVariant;
  const FileVerdict file = LoadFileForDownload(variant);
  if (!file.accepted) {
    LogRefusedFile(view, file);
    VerifyOnlyOutcome outcome;
    outcome.result = Result::kFileRefused;
    return outcome;
  }
  VerifyOnlyOutcome outcome = variant == kLinVariant ? VerifyLin(view) : VerifyI2c(view);
  view.SetProgressPos(0);
  return outcome;
}

}  // namespace tolvik
