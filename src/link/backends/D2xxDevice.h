#pragma once
#include <memory>
#include <string>
#include <vector>

#include "link/FtDevice.h"
#include "link/backends/D2xxLibrary.h"

namespace tolvik {

// The dongle through the vendor's libftd2xx.so (ftd2xx.dll on Windows), loaded at run time with our
// own declarations of the seven calls it needs: nothing of the vendor's is needed to build the
// program, and a user without the library still has the others.
class D2xxDevice final : public FtDevice {
 public:
  // Loads the first library of `paths` that opens and has all seven calls;
  // nullptr with `error` naming what was tried when none does.
  static std::unique_ptr<D2xxDevice> Load(const std::vector<std::string>& paths,
                                          std::string& error);
  ~D2xxDevice() override;

  FtStatus OpenBySerial(const std::string& serial) override;
  FtStatus SetLatencyTimer(uint8_t milliseconds) override;
  FtStatus Purge(uint32_t mask) override;
  FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) override;
  FtStatus GetQueueStatus(uint32_t* queued) override;
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override;
  FtStatus Close() override;
  void WaitForData(uint32_t maxWaitMs) override;

  struct Api;

 private:
  D2xxDevice(std::unique_ptr<DriverLibrary> library, std::unique_ptr<Api> api);

  std::unique_ptr<DriverLibrary> library_;
  std::unique_ptr<Api> api_;
  void* handle_ = nullptr;
};

}  // namespace tolvik
