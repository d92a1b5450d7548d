#pragma once
#include <string>

namespace tolvik {

// Why Start or Run failed, from what the link left in the shared state, with the
// next step where there is one, for standard error (UTF-8): no dongle found names
// `tolvik list`, --serial and --simulate; a dongle of the other kind names the
// --variant that fits it and the desktop program of that variant.
std::string ConnectFailureReason();
std::string RunFailureReason();

}  // namespace tolvik
