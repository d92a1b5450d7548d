// How a command runs in the main window: the buttons off and the focus kept from
// Exit meanwhile, the phase followed through the log, and the lines a command ends
// with (a Flash's file and summary, a stop, a dongle that was not found), worded
// as the Linux window words them.
#include <cstdio>
#include <memory>

#include "image/FirmwareSnapshot.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Utf8Path.h"
#include "platform/WideText.h"
#include "dialogs/MainTemplate.h"
#include "report/CommandEnding.h"
#include "session/FailureReason.h"
#include "state/ProjectState.h"
#include "win32/MainDialog.h"
#include "win32/Win32Text.h"

namespace tolvik {
namespace {

constexpr const wchar_t* kConnectingPrefix = L"Connecting to dongle ";
constexpr const wchar_t* kConnectingSuffix = L" ...";
constexpr double kSecondsPerMs = 0.001;

// "14:03:27", the local time of day.
std::string TimeOfDay() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof(text), "%02u:%02u:%02u", static_cast<unsigned>(now.wHour),
                static_cast<unsigned>(now.wMinute), static_cast<unsigned>(now.wSecond));
  return text;
}

}  // namespace

void MainDialog::RunCommand(int clickedId, FlashPhase firstPhase,
                            const std::function<int()>& command) {
  if (logic_.Busy()) return;
  // A disabled button hands its focus to nobody, and a dialog then gives it to its
  // first control, Exit: the log takes it meanwhile, where keys do no harm.
  FocusControl(Control(kIdLog));
  phase_ = firstPhase;
  if (firstPhase == FlashPhase::kConnect) {
    // Opening the dongle and its first answer may take up to the answer time limit.
    statusBar_.ShowMessage(kConnectingPrefix + WideFromUtf8(DongleSerial()) + kConnectingSuffix);
  }
  // A Flash reads its file once: the download sends and the log names the same
  // bytes, even when the file is replaced in the seconds the download takes.
  std::unique_ptr<FirmwareSnapshot> snapshot;
  std::string loadedFileLine;
  if (firstPhase == FlashPhase::kLoad) {
    snapshot = std::make_unique<FirmwareSnapshot>(projectState.hexFilePath);
    loadedFileLine =
        SnapshotFileLine(projectState.hexFilePath, projectState.hexFilePath, *snapshot);
  }
  const uint32_t startMs = ActiveClock().TickMs();
  const int result = command();
  if (windowClosed_) return;  // a close put off until now has been carried out
  if (firstPhase == FlashPhase::kLoad) {
    if (!loadedFileLine.empty()) AppendOwnLine(loadedFileLine);
    LogFlashEnding(result, startMs);
  } else if (logic_.StoppedByUser()) {
    AppendLog(StoppedLine(*phase_));
  } else if (result == 0 && firstPhase == FlashPhase::kConnect &&
             projectState.linkStatusText == link_texts::kCantFindDongle) {
    // Which dongle was looked for, and how to find the right one.
    std::string notFound = DongleNotFoundText();
    if (!notFound.empty() && notFound[0] >= 'a' && notFound[0] <= 'z') notFound[0] -= 'a' - 'A';
    AppendOwnLine("   " + notFound);
    AppendOwnLine(std::string("   ") +
                  (simulator_ ? kSimulatedDongleHint : DongleNotFoundHint(false)));
  }
  phase_.reset();
  if (!logic_.CloseRequested()) statusBar_.ClearMessage();
  // However the command ended, its last lines are what the log shows.
  HWND log = Control(kIdLog);
  SendMessageW(log, LB_SETTOPINDEX, static_cast<WPARAM>(SendMessageW(log, LB_GETCOUNT, 0, 0)), 0);
  std::vector<HWND> candidates{Control(clickedId)};
  for (int id : kFocusAfterCommand) candidates.push_back(Control(id));
  for (HWND candidate : candidates) {
    if (candidate != nullptr && IsWindowEnabled(candidate) && IsWindowVisible(candidate)) {
      FocusControl(candidate);
      return;
    }
  }
}

void MainDialog::LogFlashEnding(int result, uint32_t startMs) {
  const ProjectState& s = projectState;
  CommandEnding ending;
  ending.phase = *phase_;
  ending.result = result;
  ending.stoppedByUser = logic_.StoppedByUser();
  ending.fileName = Utf8FromPath(PathFromUtf8(s.hexFilePath).filename());
  ending.bytesProgrammed = s.programEnabled == 1 ? s.hexByteCount : 0;
  ending.seconds = static_cast<uint32_t>(ActiveClock().TickMs() - startMs) * kSecondsPerMs;
  // The LIN download always verifies; the I2C one when configured to.
  ending.verified = s.linVariant == kLinVariant || s.verifyEnabled == 1;
  ending.simulated = simulator_;
  ending.timeOfDay = TimeOfDay();
  AppendOwnLine(FlashEndLine(ending));
}

int MainDialog::AppendLog(const std::string& line) {
  // The sequences open each phase with a line of their own.
  if (phase_) {
    if (const std::optional<FlashPhase> opened = PhaseOpenedBy(line)) phase_ = opened;
  }
  AddLogLine(VisibleWideFromCp1252(line));
  const int index = static_cast<int>(SendMessageW(Control(kIdLog), LB_GETCOUNT, 0, 0)) - 1;
  // A request the dongle answered with a code that is no acknowledge leaves no
  // detail behind "Failure:"; the code says why, as tolvik says it.
  if (line == kFailureWithoutDetail) AppendOwnLine("   Reason: " + RefusedRequestReason());
  return index;
}

void MainDialog::AppendOwnLine(const std::string& utf8) { AddLogLine(VisibleWideFromUtf8(utf8)); }

}  // namespace tolvik
