#include "link/DriverCalls.h"
#include "link/LateAnswer.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/StopRequest.h"

namespace tolvik {

int PurgeReceive(const char* headline) {
  // What an earlier answer still owes arrives now, not as this request's answer.
  DrainUnreadAnswer();
  const FtStatus status = driver::Purge(kFtPurgeRx);
  if (status != kFtOk) {
    SetDriverFailure(headline, status);
    return 0;
  }
  return 1;
}

namespace {
bool waitsEndOnStop = false;
}  // namespace

WaitsEndOnStop::WaitsEndOnStop() : before_(waitsEndOnStop) { waitsEndOnStop = true; }
WaitsEndOnStop::~WaitsEndOnStop() { waitsEndOnStop = before_; }

bool StopEndsWait(const char* headline) {
  if (!waitsEndOnStop || !StopRequested()) return false;
  NoteStopRefusedRequest();
  SetLinkFailure(headline, link_texts::kInterrupted);
  return true;
}

int WriteRequest(uint32_t length, const uint8_t* data, const char* headline) {
  // Once a stop is asked for, no new request goes out: the one before has had its
  // answer, so the dongle and target are between two requests and may be closed.
  if (StopRequested()) {
    NoteStopRefusedRequest();
    SetLinkFailure(headline, link_texts::kInterrupted);
    return 0;
  }
  // The written count is never examined: the driver either takes the whole
  // request or reports a failure status.
  uint32_t written = 0;
  const FtStatus status = driver::Write(data, length, &written);
  if (status != kFtOk) {
    SetDriverFailure(headline, status);
    return 0;
  }
  return 1;
}

}  // namespace tolvik
