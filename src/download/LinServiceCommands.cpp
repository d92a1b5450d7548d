/*
 * Handlers for single service exchanges. Each sends one request through the dongle and logs the
 * byte left in projectState.lastDongleReply, or reads and checks a status frame, connects to the
 * dongle, or starts the full LIN download. The reply byte is logged whatever the send returned.
 */
#include "download/LinServiceCommands.h"

#include <array>

#include "download/LinDownload.h"
#include "download/LinStatus.h"
#include "download/LogLines.h"
#include "download/UsbRequests.h"
#include "link/DongleDetection.h"
#include "link/LinFrames.h"
#include "link/Transport.h"
#include "platform/Format.h"
#include "state/ProjectState.h"
#include "state/WindowOps.h"

namespace tolvik {
namespace {

constexpr uint8_t kServiceSecureWritePid = 0x30;

// "%.2X %C": the byte as two hex digits and as a character. A zero byte ends the
// line there, as it ends a text in the window's list.
std::string ReplyLine(const char* label, uint8_t reply) {
  // Label "Download Cmd: " with reply 0x41 gives "Download Cmd: 41 A"; with reply 0 it gives
  // "Download Cmd: 00 ".
  std::string line = Format("%s%.2X ", label, reply);
  if (reply != 0) line.push_back(static_cast<char>(reply));
  return line;
}

}  // namespace

void OnSecWriteSw(DialogView& view) {
  // Assigns the secure-write frame the fixed identifier 0x30, not `secureWritePid`.
  const LinFrameMessage request = LinAssignRequest(kAssignSecureWrite, kServiceSecureWritePid);
  SendAndAwaitAck(request.size(), request.data());
  AppendLogLine(view, ReplyLine("PID Secure Write: ", projectState.lastDongleReply));
}

void OnDownloadCmd(DialogView& view) {
  const LinFrameMessage request = LinDownloadCommand(projectState.secureWritePid);
  SendAndAwaitAck(request.size(), request.data());
  AppendLogLine(view, ReplyLine("Download Cmd: ", projectState.lastDongleReply));
}

void OnReadStatus(DialogView& view) {
  // Value-initialised, so bytes that the read does not fill are logged as 00.
  std::array<uint8_t, kStatusReplyBytes + 1> reply{};
  ReadLinStatus(reply.data());
  std::string line = "Read Status: ";
  // Logs all nine bytes, the checksum byte included.
  for (size_t i = 0; i < kStatusReplyBytes; ++i) line += Format("%.2X ", reply[i]);
  AppendLogLine(view, line);
  if (!StatusReplyValid(reply.data())) {
    // "need" is the complement of the sum that StatusReplyValid compares byte 8 against.
    AppendLogLine(view, Format("CRC Error get: %.2X  need: %.2X", reply[kStatusChecksumByte],
                               static_cast<uint8_t>(~StatusReplySum(reply.data()))));
  }
}

void OnStartLin(DialogView& view) {
  if (DetectDongle()) {
    AppendAndScroll(view, "   Connected to LIN Dongle");
    // Marks the dongle usable and selects the USB port before the status bar is refreshed, so the
    // bar shows the new state.
    projectState.dongleOk = 1;
    projectState.commPort = kCommPortUsb;
    UpdateStatusBar(view);
  } else {
    AppendLogLine(view, "   Error in Communication:  " + projectState.linkStatusText);
    AppendAndScroll(view, "   " + projectState.linkDetailText);
    // On failure the link status and detail texts are logged and the buttons return to idle.
    SetIdleButtons(view);
  }
}

// The download's result is discarded; the run reports only through the log.
void OnDoLinFlash(DialogView& view) { RunLinDownload(view); }

void OnWrongFrame(DialogView& view) {
  const std::array<uint8_t, 7> request = {0x03, 0x2C, 0xAA, 0xBB, 0xEE, 0x44, 0x22};
  // Unlike the other senders, this one goes through SendLinAndAwaitAck with a fixed frame.
  SendLinAndAwaitAck(request.size(), request.data());
  AppendLogLine(view, ReplyLine("Wrong Frame: ", projectState.lastDongleReply));
}

// The Test button does nothing.
void OnTest(DialogView&) {}

}  // namespace tolvik
