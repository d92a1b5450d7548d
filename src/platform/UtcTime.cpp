#include "platform/UtcTime.h"

#include <ctime>

namespace tolvik {

std::string UtcTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The reentrant form of gmtime: POSIX and Windows spell it differently.
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace tolvik
