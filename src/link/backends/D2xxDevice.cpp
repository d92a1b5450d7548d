/*
 * Drives the dongle through the vendor's D2XX library. Load finds a library exporting all seven
 * calls, binds them into Api, and hands both to the device, which keeps the library loaded for as
 * long as the bound pointers are in use. One open handle is held at a time: every call except
 * OpenBySerial and WaitForData returns kFtInvalidHandle without it, and the destructor closes a
 * handle that is still open. Reads never block because they ask only for what is queued, and
 * WaitForData polls the queue instead of waiting inside the library.
 */
#include "link/backends/D2xxDevice.h"

#include <algorithm>

#include "link/backends/D2xxLibrary.h"
#include "platform/Clock.h"

namespace tolvik {

// Our own declarations of the seven calls (D2xxLibrary.h says how they are called).
struct D2xxDevice::Api {
  using Handle = void*;
  uint32_t(TOLVIK_D2XX_CALL* openEx)(void* argument, uint32_t flags, Handle* handle) = nullptr;
  uint32_t(TOLVIK_D2XX_CALL* setLatencyTimer)(Handle handle, uint8_t milliseconds) = nullptr;
  uint32_t(TOLVIK_D2XX_CALL* purge)(Handle handle, uint32_t mask) = nullptr;
  uint32_t(TOLVIK_D2XX_CALL* write)(Handle handle, void* data, uint32_t length,
                                    uint32_t* written) = nullptr;
  uint32_t(TOLVIK_D2XX_CALL* getQueueStatus)(Handle handle, uint32_t* queued) = nullptr;
  uint32_t(TOLVIK_D2XX_CALL* read)(Handle handle, void* buffer, uint32_t length,
                                   uint32_t* got) = nullptr;
  uint32_t(TOLVIK_D2XX_CALL* close)(Handle handle) = nullptr;
};

namespace {
// The open's argument is the serial number.
constexpr uint32_t kOpenBySerialNumber = 1;
// Between two queue queries of a wait; the library offers no wait of its own
// among the calls we use.
constexpr uint32_t kQueuePollIntervalMs = 1;

// Function is deduced from the field, so each pointer is cast to exactly the type declared in Api.
template <typename Function>
void Bind(const DriverLibrary& library, const char* name, Function& function) {
  function = D2xxFunction<Function>(library, name);
}
}  // namespace

D2xxDevice::D2xxDevice(std::unique_ptr<DriverLibrary> library, std::unique_ptr<Api> api)
    : library_(std::move(library)), api_(std::move(api)) {}

D2xxDevice::~D2xxDevice() {
  if (handle_) api_->close(handle_);
}

std::unique_ptr<D2xxDevice> D2xxDevice::Load(const std::vector<std::string>& paths,
                                             std::string& error) {
  std::unique_ptr<DriverLibrary> library =
      LoadD2xxLibrary(paths,
                      {"FT_OpenEx", "FT_SetLatencyTimer", "FT_Purge", "FT_Write",
                       "FT_GetQueueStatus", "FT_Read", "FT_Close"},
                      error);
  if (!library) return nullptr;
  auto api = std::make_unique<Api>();
  // LoadD2xxLibrary has already checked that all seven names are exported, so none of these
  // bindings is nullptr.
  Bind(*library, "FT_OpenEx", api->openEx);
  Bind(*library, "FT_SetLatencyTimer", api->setLatencyTimer);
  Bind(*library, "FT_Purge", api->purge);
  Bind(*library, "FT_Write", api->write);
  Bind(*library, "FT_GetQueueStatus", api->getQueueStatus);
  Bind(*library, "FT_Read", api->read);
  Bind(*library, "FT_Close", api->close);
  return std::unique_ptr<D2xxDevice>(new D2xxDevice(std::move(library), std::move(api)));
}

FtStatus D2xxDevice::OpenBySerial(const std::string& serial) {
  // Opening again first closes the handle already held, so a second open never leaks the first.
  if (handle_) Close();
  // A copy, because the library's open takes a non-const pointer to the serial.
  std::string argument = serial;
  void* handle = nullptr;
  const FtStatus status = api_->openEx(argument.data(), kOpenBySerialNumber, &handle);
  // On failure handle_ stays nullptr, so later calls report kFtInvalidHandle.
  if (status == kFtOk) handle_ = handle;
  return status;
}

FtStatus D2xxDevice::SetLatencyTimer(uint8_t milliseconds) {
  if (!handle_) return kFtInvalidHandle;
  return api_->setLatencyTimer(handle_, milliseconds);
}

FtStatus D2xxDevice::Purge(uint32_t mask) {
  if (!handle_) return kFtInvalidHandle;
  return api_->purge(handle_, mask);
}

FtStatus D2xxDevice::Write(const uint8_t* data, uint32_t length, uint32_t* written) {
  *written = 0;
  if (!handle_) return kFtInvalidHandle;
  return api_->write(handle_, const_cast<uint8_t*>(data), length, written);
}

FtStatus D2xxDevice::GetQueueStatus(uint32_t* queued) {
  *queued = 0;
  if (!handle_) return kFtInvalidHandle;
  return api_->getQueueStatus(handle_, queued);
}

FtStatus D2xxDevice::Read(uint8_t* buffer, uint32_t length, uint32_t* got) {
  *got = 0;
  if (!handle_) return kFtInvalidHandle;
  // The library's read blocks until its whole count has arrived; asking for no
  // more than is queued keeps it from blocking.
  uint32_t queued = 0;
  const FtStatus status = api_->getQueueStatus(handle_, &queued);
  if (status != kFtOk) return status;
  // Asking for 9 bytes with 4 queued reads 4 and leaves *got at 4, so the caller collects the rest
  // later; with nothing queued the call returns kFtOk with *got at 0.
  const uint32_t asked = std::min(length, queued);
  if (asked == 0) return kFtOk;
  return api_->read(handle_, buffer, asked, got);
}

FtStatus D2xxDevice::Close() {
  if (!handle_) return kFtInvalidHandle;
  void* handle = handle_;
  // The handle is given up whatever the library says: it must not be used again.
  handle_ = nullptr;
  return api_->close(handle);
}

void D2xxDevice::WaitForData(uint32_t maxWaitMs) {
  const uint32_t startMs = ActiveClock().TickMs();
  for (;;) {
    uint32_t queued = 0;
    if (!handle_ || api_->getQueueStatus(handle_, &queued) != kFtOk || queued != 0) return;
    // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
    const uint32_t elapsedMs = ActiveClock().TickMs() - startMs;
    if (elapsedMs >= maxWaitMs) return;
    // Sleeps at most kQueuePollIntervalMs and never past maxWaitMs; a maxWaitMs of 0 returns after
    // a single queue check.
    ActiveClock().SleepMs(std::min(kQueuePollIntervalMs, maxWaitMs - elapsedMs));
  }
}

}  // namespace tolvik
