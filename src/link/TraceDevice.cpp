/*
 * Wraps another FtDevice and logs each call after it returns, as one time-stamped line with its
 * arguments, its status and the bytes sent or received in hex. Create opens the file first, so a
 * TraceDevice always has a file to write to. Line records the first write or flush failure, and
 * Complete turns that into a message the caller can show after the session.
 */
#include "link/TraceDevice.h"

#include <cerrno>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Utf8Path.h"
#include "platform/VisibleText.h"

namespace tolvik {

namespace {
// Bytes as two-digit upper-case hex separated by single spaces, with no leading space: {0x06,
// 0x73} gives "06 73", and a count of 0 gives an empty string.
std::string Hex(const uint8_t* bytes, uint32_t count) {
  std::string out;
  out.reserve(count * 3);
  for (uint32_t i = 0; i < count; ++i) out += Format(i == 0 ? "%02X" : " %02X", bytes[i]);
  return out;
}
}  // namespace

std::unique_ptr<TraceDevice> TraceDevice::Create(FtDevice& traced, const std::string& path,
                                                 std::string& error) {
  std::FILE* file = OpenFileUtf8(path, "w");
  if (!file) {
    error = "cannot write the trace file " + NameInMessage(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<TraceDevice>(new TraceDevice(traced, file, path));
}

void TraceDevice::Line(const std::string& text) {
  // Flushed line by line, so the trace is complete up to a crash or a hang.
  const bool written =
      std::fprintf(file_.get(), "%10u %s\n", ActiveClock().TickMs(), text.c_str()) >= 0;
  // Only the first failure is kept, and errno may still be 0 after a failed fprintf or fflush, so
  // EIO is recorded then to keep writeError_ nonzero.
  if ((std::fflush(file_.get()) != 0 || !written) && writeError_ == 0) {
    writeError_ = errno != 0 ? errno : EIO;
  }
}

bool TraceDevice::Complete(std::string& error) const {
  if (writeError_ == 0) return true;
  error = "cannot write the trace file " + NameInMessage(path_) + ": " +
          std::strerror(writeError_) + "; the trace is incomplete";
  return false;
}

FtStatus TraceDevice::OpenBySerial(const std::string& serial) {
  const FtStatus status = traced_.OpenBySerial(serial);
  Line(Format("Open \"%s\" -> %u", serial.c_str(), status));
  return status;
}

FtStatus TraceDevice::SetLatencyTimer(uint8_t milliseconds) {
  const FtStatus status = traced_.SetLatencyTimer(milliseconds);
  Line(Format("SetLatencyTimer %u -> %u", milliseconds, status));
  return status;
}

FtStatus TraceDevice::Purge(uint32_t mask) {
  const FtStatus status = traced_.Purge(mask);
  Line(Format("Purge %u -> %u", mask, status));
  return status;
}

FtStatus TraceDevice::Write(const uint8_t* data, uint32_t length, uint32_t* written) {
  const FtStatus status = traced_.Write(data, length, written);
  Line(
      Format("Write %u: %s -> %u written %u", length, Hex(data, length).c_str(), status, *written));
  return status;
}

FtStatus TraceDevice::GetQueueStatus(uint32_t* queued) {
  const FtStatus status = traced_.GetQueueStatus(queued);
  Line(Format("GetQueueStatus -> %u queued %u", status, *queued));
  return status;
}

FtStatus TraceDevice::Read(uint8_t* buffer, uint32_t length, uint32_t* got) {
  const FtStatus status = traced_.Read(buffer, length, got);
  // The count is clamped to length, so the hex dump never reads past the caller's buffer even when
  // the device reports more than was asked.
  const uint32_t shown = *got <= length ? *got : length;
  Line(Format("Read %u -> %u got %u%s%s", length, status, *got, shown ? ": " : "",
              Hex(buffer, shown).c_str()));
  return status;
}

FtStatus TraceDevice::Close() {
  const FtStatus status = traced_.Close();
  Line(Format("Close -> %u", status));
  return status;
}

void TraceDevice::WaitForData(uint32_t maxWaitMs) {
  // The wait is logged after it ends, so the line's time stamp marks the end of the wait, not its
  // start.
  traced_.WaitForData(maxWaitMs);
  Line(Format("WaitForData %u", maxWaitMs));
}

}  // namespace tolvik
