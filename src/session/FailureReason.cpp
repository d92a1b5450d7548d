/*
 * Turns what the link left in the shared project state, and the signal that stopped a flash, into
 * one-line reasons for standard error. That state holds the status and detail texts and the
 * dongle's last reply. The link's texts are kept in Windows-1252 and converted to UTF-8 for
 * output, while comparisons with known link texts use the raw values.
 */
#include "session/FailureReason.h"

#include <csignal>

#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

// "HEADLINE (DETAIL)", or whichever of the two the link left.
std::string LinkTexts() {
  const std::string headline = Cp1252ToUtf8(projectState.linkStatusText);
  const std::string detail = Cp1252ToUtf8(projectState.linkDetailText);
  // A detail alone gives the detail, and neither text gives "no reason given".
  if (headline.empty()) return detail.empty() ? "no reason given" : detail;
  return detail.empty() ? headline : headline + " (" + detail + ")";
}

// A request answered with no acknowledge leaves the link's texts empty: the
// answer itself is the reason.
std::string AnswerReason(uint8_t answer) {
  switch (answer) {
    case kAnswerNoAck:
      return "the dongle answered 0x07: the target did not acknowledge";
    case kAnswerDongleTimeout:
      return "the dongle answered 0x08: the target did not answer";
    default:
      return Format("the dongle answered 0x%02X, which is no acknowledge", answer);
  }
}

bool LinkTextsEmpty() {
  return projectState.linkStatusText.empty() && projectState.linkDetailText.empty();
}

}  // namespace

std::string ConnectFailureReason(bool simulated) {
  const std::string& headline = projectState.linkStatusText;
  // Matched against the link's own headlines; any other headline falls through to the generic
  // reason.
  if (headline == link_texts::kCantFindDongle) {
    return "connect failed: " + DongleNotFoundText() + "; " + DongleNotFoundHint(simulated);
  }
  if (headline == link_texts::kDetectLinDongle) {
    return "connect failed: this is a LIN dongle; use --variant lin (or the velkan program)";
  }
  if (headline == link_texts::kDetectI2cDongle) {
    return "connect failed: this is an I2C dongle; use --variant i2c (or the dormex program)";
  }
  return "connect failed: " + LinkTexts();
}

std::string RunFailureReason() { return "run failed: " + LinkTexts(); }

std::string DownloadFailureReason() {
  // The link's texts win when present. Without them, a reply of 0 means no request was refused, so
  // the target's checks are blamed; any other reply is the refusing answer.
  if (!LinkTextsEmpty()) return "download failed: " + LinkTexts();
  if (projectState.lastDongleReply == 0) {
    return "download failed: the target's checks did not pass (the log says which)";
  }
  return AnswerReason(projectState.lastDongleReply);
}

std::string StoppedReason(int signal) {
  switch (signal) {
    case SIGINT:
      return "interrupted by Ctrl-C (SIGINT)";
    case SIGTERM:
      return "interrupted by SIGTERM";
#ifdef SIGHUP
    case SIGHUP:
      return "interrupted by SIGHUP (the terminal closed)";
#endif
    default:
      return Format("interrupted by signal %d", signal);
  }
}

std::string DongleNotFoundText() {
  // Uses the link's current serial, which DongleSession::Open sets for the session.
  return "no dongle with serial " + DongleSerial() + " could be opened (" +
         Cp1252ToUtf8(projectState.linkDetailText) + ")";
}

std::string DongleNotFoundHint(bool simulated) {
  if (simulated) {
    return "the simulator's dongles are 90477967 and, with --sim-dongles N, the N-1 serial "
           "numbers after it";
  }
  return "`tolvik list` shows the adapters plugged in, --serial SERIAL picks one, --simulate "
         "runs without hardware";
}

// Ignores the link's texts; a reply of 0 gives "the dongle answered 0x00, which is no
// acknowledge".
std::string RefusedRequestReason() { return AnswerReason(projectState.lastDongleReply); }

}  // namespace tolvik
