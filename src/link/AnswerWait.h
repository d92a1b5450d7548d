#pragma once
#include <cstdint>

namespace tolvik {

// How the wait for the dongle's one-byte answer ended. The LIN exchange raises a
// different box for a failed queue query than for a failed (or timed-out) read.
enum class AnswerWait { kAnswered, kQueueFailed, kReadFailed };

AnswerWait AwaitAnswer(uint8_t& answer);

}  // namespace tolvik
