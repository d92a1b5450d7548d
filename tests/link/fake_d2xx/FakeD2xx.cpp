// Built as the DLL itself, which exports the calls the header declares.
#define FAKE_D2XX_BUILD
#include "FakeD2xx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Our own declarations of the calls, as the link's loader expects them.
using Status = uint32_t;
using Handle = void*;

namespace {
constexpr Status kOk = 0;
constexpr Status kInvalidHandle = 1;
constexpr Status kDeviceNotFound = 2;
constexpr Status kInvalidParameter = 6;
constexpr uint32_t kOpenBySerialNumber = 1;
const char* const kSerial = "90477967";

// Holds all the state a test sees in one global, which FakeD2xxReset replaces wholesale; every
// exported call reads and changes it.
struct Fake {
  // Only its address matters: FT_OpenEx hands it out as the handle, and Valid compares against it.
  int token = 0;
  bool open = false;
  // Bytes waiting for FT_Read. Each FT_Write fills it with the reply, and FT_Purge or reads empty
  // it.
  std::deque<uint8_t> received;
  std::vector<uint8_t> reply;
  // Name of the one call armed to fail; an empty name means none is armed.
  std::string failCall;
  Status failStatus = kOk;
  std::string log;
  uint32_t blockingReads = 0;
  std::vector<FakeD2xxAdapter> adapters;
  // Two strings per adapter, the serial at 2i and the description at 2i+1; the adapters' pointers
  // point into these.
  std::vector<std::string> texts;  // the adapters' serials and descriptions, kept
} fake;

// The list's layout as the link declares it (32-bit fields, fixed texts, a handle).
struct InfoNode {
  uint32_t flags;
  uint32_t type;
  uint32_t id;
  uint32_t locationId;
  char serialNumber[16];
  char description[64];
  void* handle;
};
constexpr uint32_t kFlagOpened = 1;

// The driver's texts fill their field and need no NUL when they fill it whole.
template <size_t N>
void CopyText(const char* text, char (&field)[N]) {
  // Copies at most N bytes. A shorter text ends at the zeros the caller's zero-initialised node
  // already holds: an 8-character serial leaves bytes 8 to 15 zero, while a 16-character one fills
  // serialNumber with no NUL.
  std::memcpy(field, text, std::min(std::strlen(text), N));
}
constexpr uint32_t kLibraryVersion = 0x00030216;

void Log(const std::string& line) { fake.log += line + "\n"; }

// Renders bytes as space-separated upper-case hex for the log, so {0x01, 0xAB} gives "01 AB". The
// buffer two holds a space, two digits and the NUL.
std::string Hex(const uint8_t* bytes, uint32_t count) {
  std::string out;
  char two[4];
  for (uint32_t i = 0; i < count; ++i) {
    std::snprintf(two, sizeof two, i ? " %02X" : "%02X", bytes[i]);
    out += two;
  }
  return out;
}

// Fires once: a matching name clears the arming before the stored status is returned, so only the
// next call of that name fails. Callers log first, so failed calls still appear in the log.
bool Failing(const char* call, Status& status) {
  if (fake.failCall != call) return false;
  fake.failCall.clear();
  status = fake.failStatus;
  return true;
}

// A handle is good only between a successful FT_OpenEx and FT_Close, and only if it is the token's
// address.
bool Valid(Handle handle) { return fake.open && handle == &fake.token; }
}  // namespace

extern "C" {

void FakeD2xxReset() { fake = Fake{}; }

void FakeD2xxReplyToWrites(const uint8_t* bytes, uint32_t count) {
  fake.reply.assign(bytes, bytes + count);
}

void FakeD2xxFailNext(const char* call, uint32_t status) {
  fake.failCall = call;
  fake.failStatus = status;
}

const char* FakeD2xxLog() { return fake.log.c_str(); }

uint32_t FakeD2xxBlockingReads() { return fake.blockingReads; }

// Copies the texts into strings the fake owns, so the caller's buffers need not outlive the call.
// Pointers are taken in a second loop because emplace_back may reallocate texts and move short
// strings' buffers, which would leave earlier c_str pointers dangling.
void FakeD2xxSetAdapters(const FakeD2xxAdapter* adapters, uint32_t count) {
  fake.adapters.assign(adapters, adapters + count);
  fake.texts.clear();
  for (FakeD2xxAdapter& a : fake.adapters) {
    fake.texts.emplace_back(a.serial);
    fake.texts.emplace_back(a.description);
  }
  for (size_t i = 0; i < fake.adapters.size(); ++i) {
    fake.adapters[i].serial = fake.texts[2 * i].c_str();
    fake.adapters[i].description = fake.texts[2 * i + 1].c_str();
  }
}

// Reports how many adapters FakeD2xxSetAdapters set, which is zero after a reset.
FAKE_D2XX_EXPORT Status FT_CreateDeviceInfoList(uint32_t* count) {
  Log("FT_CreateDeviceInfoList");
  Status status;
  if (Failing("FT_CreateDeviceInfoList", status)) return status;
  *count = static_cast<uint32_t>(fake.adapters.size());
  return kOk;
}

// The caller must give room for as many nodes as FT_CreateDeviceInfoList reported. For example,
// vendor 0x1234 with product 0x5678 gives id 0x12345678; type, locationId and handle stay zero.
FAKE_D2XX_EXPORT Status FT_GetDeviceInfoList(InfoNode* nodes, uint32_t* count) {
  Log("FT_GetDeviceInfoList");
  Status status;
  if (Failing("FT_GetDeviceInfoList", status)) return status;
  *count = static_cast<uint32_t>(fake.adapters.size());
  for (uint32_t i = 0; i < *count; ++i) {
    const FakeD2xxAdapter& a = fake.adapters[i];
    InfoNode node{};
    node.flags = a.opened ? kFlagOpened : 0;
    node.id = (uint32_t{a.vendorId} << 16) | a.productId;
    // As the driver does: no texts for an adapter another process holds.
    if (!a.opened) {
      CopyText(a.serial, node.serialNumber);
      CopyText(a.description, node.description);
    }
    nodes[i] = node;
  }
  return kOk;
}

// Neither logged nor subject to FakeD2xxFailNext.
FAKE_D2XX_EXPORT Status FT_GetLibraryVersion(uint32_t* version) {
  *version = kLibraryVersion;
  return kOk;
}

// Checks run in order: an armed failure first, then the flags, which must ask for opening by
// serial number, then the serial, which must equal kSerial. Only when all pass is the device
// marked open and the token's address returned as the handle.
FAKE_D2XX_EXPORT Status FT_OpenEx(void* argument, uint32_t flags, Handle* handle) {
  const char* serial = static_cast<const char*>(argument);
  Log(std::string("FT_OpenEx ") + serial + " " + std::to_string(flags));
  Status status;
  if (Failing("FT_OpenEx", status)) return status;
  if (flags != kOpenBySerialNumber) return kInvalidParameter;
  if (std::strcmp(serial, kSerial) != 0) return kDeviceNotFound;
  fake.open = true;
  *handle = &fake.token;
  return kOk;
}

// Only validates the handle; the latency appears in the log alone.
FAKE_D2XX_EXPORT Status FT_SetLatencyTimer(Handle handle, uint8_t milliseconds) {
  Log("FT_SetLatencyTimer " + std::to_string(milliseconds));
  Status status;
  if (Failing("FT_SetLatencyTimer", status)) return status;
  return Valid(handle) ? kOk : kInvalidHandle;
}

// Empties the receive queue whatever the mask asks for.
FAKE_D2XX_EXPORT Status FT_Purge(Handle handle, uint32_t mask) {
  Log("FT_Purge " + std::to_string(mask));
  Status status;
  if (Failing("FT_Purge", status)) return status;
  if (!Valid(handle)) return kInvalidHandle;
  fake.received.clear();
  return kOk;
}

// Accepts every byte and queues the whole reply once per call, so two writes with a 3-byte reply
// leave 6 bytes to read. The written bytes themselves appear only in the log.
FAKE_D2XX_EXPORT Status FT_Write(Handle handle, void* data, uint32_t length, uint32_t* written) {
  Log("FT_Write " + Hex(static_cast<const uint8_t*>(data), length));
  Status status;
  if (Failing("FT_Write", status)) return status;
  if (!Valid(handle)) return kInvalidHandle;
  *written = length;
  fake.received.insert(fake.received.end(), fake.reply.begin(), fake.reply.end());
  return kOk;
}

// Not logged, so polling it adds no lines to the log.
FAKE_D2XX_EXPORT Status FT_GetQueueStatus(Handle handle, uint32_t* queued) {
  Status status;
  if (Failing("FT_GetQueueStatus", status)) return status;
  if (!Valid(handle)) return kInvalidHandle;
  *queued = static_cast<uint32_t>(fake.received.size());
  return kOk;
}

// Never waits. A read asking for more than is queued is counted as one that would block and
// returns what there is. For example, with 5 bytes queued a read of 8 sets got to 5, raises
// blockingReads by one and empties the queue.
FAKE_D2XX_EXPORT Status FT_Read(Handle handle, void* buffer, uint32_t length, uint32_t* got) {
  Log("FT_Read " + std::to_string(length));
  Status status;
  if (Failing("FT_Read", status)) return status;
  if (!Valid(handle)) return kInvalidHandle;
  if (length > fake.received.size()) ++fake.blockingReads;
  uint32_t n = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (n < length && !fake.received.empty()) {
    out[n++] = fake.received.front();
    fake.received.pop_front();
  }
  *got = n;
  return kOk;
}

// Not subject to FakeD2xxFailNext. After it, every call taking a handle returns kInvalidHandle
// until the next FT_OpenEx.
FAKE_D2XX_EXPORT Status FT_Close(Handle handle) {
  Log("FT_Close");
  if (!Valid(handle)) return kInvalidHandle;
  fake.open = false;
  return kOk;
}

}  // extern "C"
