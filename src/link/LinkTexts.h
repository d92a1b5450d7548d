#pragma once

// Headlines and details the link operations leave in `linkStatusText` and
// `linkDetailText`. Windows-1252: "Can´t" carries the acute accent, byte 0xB4.
namespace tolvik::link_texts {

inline constexpr const char* kCantFindDongle = "Can\xB4t find USB-Dongle, please check";
inline constexpr const char* kCantSetLatency = "Can\xB4t set Latency Timer";
inline constexpr const char* kCantClearBuffers = "Can\xB4t clear USB Buffers";
inline constexpr const char* kCantClearBuffersSrPid = "Can\xB4t clear USB Buffers (SR PID)";
inline constexpr const char* kCantSendDataFrame = "Can\xB4t send Data Frame";
inline constexpr const char* kCantSendData = "Can\xB4t send data";
inline constexpr const char* kCantSendIniData = "Can\xB4t send Ini Data";
inline constexpr const char* kCantSendRunCommand = "Can\xB4t send Run Command";
inline constexpr const char* kCantGetStatus = "Can\xB4t get Device Status";
inline constexpr const char* kCantReadData = "Can\xB4t read data";
inline constexpr const char* kCantClosePort = "Can\xB4t close USB Port";

// The dongle that answered serves the other bus.
inline constexpr const char* kDetectLinDongle = "Detect LIN-Dongle";
inline constexpr const char* kDetectI2cDongle = "Detect I2C-Dongle";

// Detail of a wait that the dongle never ended.
inline constexpr const char* kTimeout = "Timeout";
inline constexpr const char* kLengthError = "Length error";
inline constexpr const char* kLessBytes = "Less bytes received than expected";
// Detail of a request that was not sent because the user asked the program to stop.
inline constexpr const char* kInterrupted = "Interrupted";

// Boxes of the LIN exchange.
inline constexpr const char* kBoxSendError = "Sendefehler";
inline constexpr const char* kBoxReceiveError = "Empfangsfehler";

}  // namespace tolvik::link_texts
