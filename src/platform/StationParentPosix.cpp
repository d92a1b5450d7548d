// A worker's watch on its station, on Linux: the kernel sends SIGTERM when the
// station goes away.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/StationParent.h"

namespace tolvik {

void FollowStationParent() {
  const char* value = std::getenv(kStationVariable);
  if (!value) return;
  const pid_t station = static_cast<pid_t>(std::strtol(value, nullptr, 10));
  ::unsetenv(kStationVariable);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The station may have gone before the request took hold.
  if (::getppid() != station) ::raise(SIGTERM);
}

}  // namespace tolvik
