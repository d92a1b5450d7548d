#pragma once
#include <cstdint>

namespace tolvik {

// An answer the link stopped reading before it was whole: a read that failed, a
// queue query that failed, a reader that gave up. The dongle still sends what it
// owes, and a byte that arrives after the next request's purge would be taken for
// that request's answer (a late 0x06 for an acknowledge). So the next request
// first lets the rest of the answer's time pass and drops what arrives.

// Notes that up to `bytes` of the answer awaited since `awaitStartMs` (on the
// active clock) were not read.
void NoteUnreadAnswer(uint32_t bytes, uint32_t awaitStartMs);

// Forgets the unread answer: another device was installed, or the dongle was
// opened afresh.
void ForgetUnreadAnswer();

// Before the next request: reads and drops the unread answer as it arrives, until
// all of it has come or the answer time limit, counted from when it was first
// awaited, has passed. Sets no link texts: a driver call that fails ends the
// drain, and the request's own purge reports the failure.
void DrainUnreadAnswer();

}  // namespace tolvik
