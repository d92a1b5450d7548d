#pragma once
#include <cstdint>

// Control of the fake vendor driver the tests build as libftd2xx.so. The fake is
// our own stand-in: it offers the seven calls the link loads, records every call
// into a log, and answers each write with a reply set by the test.
extern "C" {
void FakeD2xxReset();
// Bytes queued after every write.
void FakeD2xxReplyToWrites(const uint8_t* bytes, uint32_t count);
// The next call of that name ("FT_Purge", ...) returns `status`.
void FakeD2xxFailNext(const char* call, uint32_t status);
// Every call so far, one per line.
const char* FakeD2xxLog();
// Reads that asked for more than was queued: the real library would block.
uint32_t FakeD2xxBlockingReads();
}
