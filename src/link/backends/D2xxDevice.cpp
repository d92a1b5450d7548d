#include "link/backends/D2xxDevice.h"

#include <dlfcn.h>

#include <algorithm>

#include "platform/Clock.h"

namespace tolvik {

// The library's calls as it exports them on Linux: statuses and counts are
// 32-bit unsigned, the handle a pointer, no calling-convention decoration.
struct D2xxDevice::Api {
  using Handle = void*;
  uint32_t (*openEx)(void* argument, uint32_t flags, Handle* handle) = nullptr;
  uint32_t (*setLatencyTimer)(Handle handle, uint8_t milliseconds) = nullptr;
  uint32_t (*purge)(Handle handle, uint32_t mask) = nullptr;
  uint32_t (*write)(Handle handle, void* data, uint32_t length, uint32_t* written) = nullptr;
  uint32_t (*getQueueStatus)(Handle handle, uint32_t* queued) = nullptr;
  uint32_t (*read)(Handle handle, void* buffer, uint32_t length, uint32_t* got) = nullptr;
  uint32_t (*close)(Handle handle) = nullptr;
};

namespace {
// The open's argument is the serial number.
constexpr uint32_t kOpenBySerialNumber = 1;
// Between two queue queries of a wait; the library offers no wait of its own
// among the calls we use.
constexpr uint32_t kQueuePollIntervalMs = 1;

template <typename Function>
bool Bind(void* library, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) missing += missing.empty() ? name : std::string(", ") + name;
  return function != nullptr;
}
}  // namespace

std::vector<std::string> DefaultD2xxLibraryPaths() {
  return {"libftd2xx.so", "/usr/local/lib/libftd2xx.so"};
}

void D2xxDevice::LibraryCloser::operator()(void* library) const { dlclose(library); }

D2xxDevice::D2xxDevice(std::unique_ptr<void, LibraryCloser> library, std::unique_ptr<Api> api)
    : library_(std::move(library)), api_(std::move(api)) {}

D2xxDevice::~D2xxDevice() {
  if (handle_) api_->close(handle_);
}

std::unique_ptr<D2xxDevice> D2xxDevice::Load(const std::vector<std::string>& paths,
                                             std::string& error) {
  std::string tried;
  for (const std::string& path : paths) {
    std::unique_ptr<void, LibraryCloser> library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library) {
      const char* reason = dlerror();
      std::string said = reason ? reason : "cannot be loaded";
      // The loader's reason begins with the name it was given; say it once.
      if (said.rfind(path + ": ", 0) == 0) said.erase(0, path.size() + 2);
      tried += "\n  " + path + ": " + said;
      continue;
    }
    auto api = std::make_unique<Api>();
    std::string missing;
    Bind(library.get(), "FT_OpenEx", api->openEx, missing);
    Bind(library.get(), "FT_SetLatencyTimer", api->setLatencyTimer, missing);
    Bind(library.get(), "FT_Purge", api->purge, missing);
    Bind(library.get(), "FT_Write", api->write, missing);
    Bind(library.get(), "FT_GetQueueStatus", api->getQueueStatus, missing);
    Bind(library.get(), "FT_Read", api->read, missing);
    Bind(library.get(), "FT_Close", api->close, missing);
    if (!missing.empty()) {
      tried += "\n  " + path + ": lacks " + missing;
      continue;
    }
    return std::unique_ptr<D2xxDevice>(new D2xxDevice(std::move(library), std::move(api)));
  }
  error = "the vendor's driver libftd2xx.so cannot be used:" + tried +
          "\nInstall the vendor's D2XX driver for Linux (libftd2xx.so in /usr/local/lib), "
          "or use --backend libftdi.";
  return nullptr;
}

FtStatus D2xxDevice::OpenBySerial(const std::string& serial) {
  if (handle_) Close();
  std::string argument = serial;
  void* handle = nullptr;
  const FtStatus status = api_->openEx(argument.data(), kOpenBySerialNumber, &handle);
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
    const uint32_t elapsedMs = ActiveClock().TickMs() - startMs;
    if (elapsedMs >= maxWaitMs) return;
    ActiveClock().SleepMs(std::min(kQueuePollIntervalMs, maxWaitMs - elapsedMs));
  }
}

}  // namespace tolvik
