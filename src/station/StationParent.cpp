#include "station/StationParent.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

namespace tolvik {

namespace {
constexpr const char* kStationVariable = "TOLVIK_STATION_PID";
}  // namespace

std::string StationParentEnvironment() {
  return std::string(kStationVariable) + "=" + std::to_string(::getpid());
}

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
