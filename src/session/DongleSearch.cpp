/*
 * Picks the dongle a command uses when none was named: it lists the USB adapters this user may
 * open and, only when the default serial is not among them, opens a session on each one to see
 * whether it answers as the variant's dongle. ChooseDongle turns that count into keeping the
 * default, taking the only answering one, or refusing with several candidates; the two text
 * functions word the last two cases.
 */
#include "session/DongleSearch.h"

#include <algorithm>

#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "link/backends/HardwareDevices.h"
#include "platform/MessageBox.h"
#include "session/DongleSession.h"
#include "session/EnvironmentDefaults.h"
#include "session/ExitStatus.h"
#include "session/StartValues.h"
#include "state/ProjectState.h"

namespace tolvik {

bool AnswersAsVariantDongle(const DongleOptions& options, const std::string& serial) {
  // The probe is a copy with trace, flash-out and faults cleared, so probing writes no files and
  // injects no faults into the real command's dongles.
  DongleOptions probe = options;
  probe.serial = serial;
  probe.traceFile.clear();
  probe.simFlashOut.clear();
  probe.simFaults.clear();
  std::string error;
  int status = kExitOk;
  std::unique_ptr<DongleSession> session = DongleSession::Open(probe, error, status);
  if (!session) return false;
  // A dongle of the other kind, or none, is no answer: its boxes would say so.
  const MessageBoxSink before = ReplaceMessageBoxSink({});
  // DetectDongle runs on the start-up values of the options' variant, the same as the command
  // would start from.
  WriteCommandStartValues(options.Variant());
  const bool answers = DetectDongle() != 0;
  CloseDongle();
  SetMessageBoxSink(before);
  return answers;
}

std::vector<std::string> VariantDongles(const DongleOptions& options,
                                        const std::vector<std::string>& serials) {
  std::vector<std::string> answering;
  for (const std::string& serial : serials) {
    if (AnswersAsVariantDongle(options, serial)) answering.push_back(serial);
  }
  return answering;
}

std::vector<std::string> AccessibleAdapterSerials(std::string& error) {
  std::vector<UsbAdapterInfo> adapters;
  std::vector<std::string> serials;
  // A failed listing yields no serials, which ChooseDongle treats as "nothing present" and keeps
  // the default.
  if (ListUsbAdapters(adapters, error) == AdapterListing::kFailed) return serials;
  for (const UsbAdapterInfo& a : adapters) {
    if (a.accessible && !a.serial.empty()) serials.push_back(a.serial);
  }
  return serials;
}

DongleChoice ChooseDongle(const DongleOptions& options) {
  DongleChoice choice;
  choice.serial = options.serial;
  // The simulator's bus always carries the default serial, so nothing is listed or probed.
  if (options.UsesSimulator()) return choice;
  std::string error;
  const std::vector<std::string> present = AccessibleAdapterSerials(error);
  // The default is there, or nothing is: the connect says what it finds.
  if (present.empty() ||
      std::find(present.begin(), present.end(), options.serial) != present.end()) {
    return choice;
  }
  const std::vector<std::string> answering = VariantDongles(options, present);
  // With no adapter answering, kind stays kDefault with the default serial, leaving the connect to
  // report what it finds.
  if (answering.size() == 1) {
    choice.kind = DongleChoice::Kind::kOnly;
    choice.serial = answering.front();
  } else if (answering.size() > 1) {
    choice.kind = DongleChoice::Kind::kSeveral;
    choice.candidates = answering;
    // Sorted so the list in the refusal is stable whatever order USB enumerated the adapters.
    std::sort(choice.candidates.begin(), choice.candidates.end());
  }
  return choice;
}

std::string OnlyDongleText(const std::string& serial) {
  return "using dongle " + serial + " (the only one found)";
}

std::string SeveralDonglesText(const DongleOptions& options,
                               const std::vector<std::string>& candidates) {
  std::string list;
  for (const std::string& serial : candidates) list += (list.empty() ? "" : ", ") + serial;
  // With I2C and two candidates: "no dongle with serial 90477967, and 2 adapters answer as the I2C
  // dongle: A, B; name one with --serial SERIAL (or TOLVIK_SERIAL)".
  return "no dongle with serial " + options.serial + ", and " +
         std::to_string(candidates.size()) + " adapters answer as the " +
         (options.Variant() == kLinVariant ? "LIN" : "I2C") + " dongle: " + list +
         "; name one with --serial SERIAL (or " + kSerialVariable + ")";
}

}  // namespace tolvik
