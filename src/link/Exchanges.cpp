/*
 * Sends requests to the dongle and judges its one-byte answer. Each exchange clears the link
 * texts, purges the receive side, writes, and then awaits the answer, ending in an Outcome. The
 * LIN variant also raises a box on write and read failures. SendNoWait and AwaitAck split the
 * exchange in two, and CloseDongle closes the handle only while dongleOpen is set.
 */
#include "link/AnswerWait.h"
#include "link/DriverCalls.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
// Where an exchange stopped; the LIN exchange raises its box by it.
enum class Outcome {
  kAcknowledged,
  kNotAcknowledged,
  kPurgeFailed,
  kWriteFailed,
  kQueueFailed,
  kReadFailed
};

Outcome AwaitAndJudge() {
  uint8_t answer = 0;
  switch (AwaitAnswer(answer)) {
    case AnswerWait::kQueueFailed:
      return Outcome::kQueueFailed;
    case AnswerWait::kReadFailed:
      return Outcome::kReadFailed;
    case AnswerWait::kAnswered:
      break;
  }
  // Any answer other than kAnswerAck, such as a dongle status code, counts as not acknowledged and
  // is kept in lastDongleReply.
  if (answer == kAnswerAck) return Outcome::kAcknowledged;
  // The caller turns the dongle's code into its own message; the texts stay empty.
  projectState.lastDongleReply = answer;
  return Outcome::kNotAcknowledged;
}

Outcome SendAndJudge(uint32_t length, const uint8_t* data) {
  ClearLinkTexts();
  if (!PurgeReceive(link_texts::kCantClearBuffers)) return Outcome::kPurgeFailed;
  if (!WriteRequest(length, data, link_texts::kCantSendDataFrame)) return Outcome::kWriteFailed;
  return AwaitAndJudge();
}
}  // namespace

int SendAndAwaitAck(uint32_t length, const uint8_t* data) {
  return SendAndJudge(length, data) == Outcome::kAcknowledged;
}

int SendLinAndAwaitAck(uint32_t length, const uint8_t* data) {
  const Outcome outcome = SendAndJudge(length, data);
  if (outcome == Outcome::kWriteFailed) ShowMessageBox(link_texts::kBoxSendError);
  if (outcome == Outcome::kReadFailed) ShowMessageBox(link_texts::kBoxReceiveError);
  return outcome == Outcome::kAcknowledged;
}

int SendNoWait(uint32_t length, const uint8_t* data) {
  ClearLinkTexts();
  if (!PurgeReceive(link_texts::kCantClearBuffers)) return 0;
  return WriteRequest(length, data, link_texts::kCantSendDataFrame);
}

int AwaitAck() {
  // There is no purge here because it would drop the answer to a request that SendNoWait already
  // sent.
  ClearLinkTexts();
  return AwaitAndJudge() == Outcome::kAcknowledged;
}

int CloseDongle() {
  if (!projectState.dongleOpen) return 1;
  const FtStatus status = driver::Close();
  if (status != kFtOk) {
    SetDriverFailure(link_texts::kCantClosePort, status);
    return 0;
  }
  return 1;
}

}  // namespace tolvik
