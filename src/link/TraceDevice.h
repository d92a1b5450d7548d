#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "link/FtDevice.h"

namespace tolvik {

// Passes every call on to another device and writes one line per call to a file:
// the time stamp in milliseconds on the active clock, the call, its bytes in hex,
// and the status, so a session with a real dongle can be read back afterwards.
//
//   <ms> Open "90477967" -> 0
//   <ms> Write 2: 06 73 -> 0 written 2
//   <ms> Read 9 -> 0 got 9: 00 32 00 ...
//
// The traced device stays the caller's; the file is closed with the trace.
class TraceDevice final : public FtDevice {
 public:
  // nullptr with `error` set when the file cannot be created.
  static std::unique_ptr<TraceDevice> Create(FtDevice& traced, const std::string& path,
                                             std::string& error);

  // False with `error` set when a line could not be written (a full disk): the
  // trace is incomplete from there on.
  bool Complete(std::string& error) const;

  FtStatus OpenBySerial(const std::string& serial) override;
  FtStatus SetLatencyTimer(uint8_t milliseconds) override;
  FtStatus Purge(uint32_t mask) override;
  FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) override;
  FtStatus GetQueueStatus(uint32_t* queued) override;
  FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) override;
  FtStatus Close() override;
  void WaitForData(uint32_t maxWaitMs) override;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  TraceDevice(FtDevice& traced, std::FILE* file, std::string path)
      : traced_(traced), file_(file), path_(std::move(path)) {}
  void Line(const std::string& text);

  FtDevice& traced_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  // The first failed write's errno; 0 while every line got out.
  int writeError_ = 0;
};

}  // namespace tolvik
