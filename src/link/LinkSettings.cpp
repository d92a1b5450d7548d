/*
 * Holds the answer time limit and the dongle serial for the link's waits and opens. The serial
 * lives in a function-local static, built from kDongleSerial on first use.
 */
#include "link/Transport.h"

namespace tolvik {

namespace {
uint32_t answerTimeoutMs = kDefaultAnswerTimeoutMs;

std::string& Serial() {
  static std::string serial = kDongleSerial;
  return serial;
}
}  // namespace

void SetAnswerTimeoutMs(uint32_t ms) { answerTimeoutMs = ms; }
uint32_t AnswerTimeoutMs() { return answerTimeoutMs; }

void SetDongleSerial(const std::string& serial) { Serial() = serial; }
const std::string& DongleSerial() { return Serial(); }

}  // namespace tolvik
