#pragma once
#include <string>

namespace tolvik {

// Why Start or Run failed, from what the link left in the shared state, with the
// next step where there is one, for standard error (UTF-8): no dongle found names
// `tolvik list`, --serial and --simulate; a dongle of the other kind names the
// --variant that fits it and the desktop program of that variant.
std::string ConnectFailureReason(bool simulated);
std::string RunFailureReason();
// Why a download that was not refused failed: the link's texts, or, when a request
// was answered with no acknowledge (which leaves them empty), that answer ("the
// dongle answered 0x08: the target did not answer"), or the target's own checks.
// `lastDongleReply` must have been 0 when the download began.
std::string DownloadFailureReason();
// A flash that `signal` stopped at its next safe point.
std::string StoppedReason(int signal);

// The parts of the reason when no dongle of the serial number looked for could be
// opened, for a front end that words it its own way: "no dongle with serial
// 90477967 could be opened (DETAIL)", and where to go from there.
std::string DongleNotFoundText();
// The simulator's bus holds only the dongles it was given, so its hint names them
// rather than the adapters plugged in.
std::string DongleNotFoundHint(bool simulated);

// Why a request failed when the link left no text of its own: the dongle answered
// it with a code that is no acknowledge, kept in `lastDongleReply`. "the dongle
// answered 0x08: the target did not answer", "the dongle answered 0x07: the target
// did not acknowledge".
std::string RefusedRequestReason();

}  // namespace tolvik
