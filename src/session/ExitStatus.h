#pragma once

namespace tolvik {

// Exit statuses of every command of tolvik, and of the desktop programs' own
// refusals of their command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotConnected = 3;

}  // namespace tolvik
