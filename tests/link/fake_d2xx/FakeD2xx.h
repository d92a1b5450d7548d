#pragma once
#include <cstdint>

// Control of the fake vendor driver the tests build as libftd2xx.so. The fake is
// our own stand-in: it offers the seven calls the link loads, the adapter list and
// the library version, records every call
// into a log, and answers each write with a reply set by the test.
// On Windows the DLL exports its own calls alone, not the C++ runtime linked into it;
// the tests import them.
#if defined(_WIN32) && defined(FAKE_D2XX_BUILD)
#define FAKE_D2XX_EXPORT __declspec(dllexport)
#else
#define FAKE_D2XX_EXPORT
#endif

extern "C" {
FAKE_D2XX_EXPORT void FakeD2xxReset();
// Bytes queued after every write.
FAKE_D2XX_EXPORT void FakeD2xxReplyToWrites(const uint8_t* bytes, uint32_t count);
// The next call of that name ("FT_Purge", ...) returns `status`.
FAKE_D2XX_EXPORT void FakeD2xxFailNext(const char* call, uint32_t status);
// Every call so far, one per line.
FAKE_D2XX_EXPORT const char* FakeD2xxLog();
// Reads that asked for more than was queued: the real library would block.
FAKE_D2XX_EXPORT uint32_t FakeD2xxBlockingReads();
// The adapters the device-information list reports: `count` of them, each with its
// vendor and product ID, serial, description and whether some process has it open.
struct FakeD2xxAdapter {
  uint16_t vendorId;
  uint16_t productId;
  const char* serial;
  const char* description;
  bool opened;
};
FAKE_D2XX_EXPORT void FakeD2xxSetAdapters(const FakeD2xxAdapter* adapters, uint32_t count);
}
