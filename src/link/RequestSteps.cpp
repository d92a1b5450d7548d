#include "link/DriverCalls.h"
#include "link/Transport.h"

namespace tolvik {

int PurgeReceive(const char* headline) {
  const FtStatus status = driver::Purge(kFtPurgeRx);
  if (status != kFtOk) {
    SetDriverFailure(headline, status);
    return 0;
  }
  return 1;
}

int WriteRequest(uint32_t length, const uint8_t* data, const char* headline) {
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
