#include "link/backends/LibftdiDevice.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstring>

#include "link/Transport.h"
#include "link/backends/LibusbStatus.h"
#include "platform/Clock.h"

namespace tolvik {

namespace {
// The chip closes every IN transfer at the latest one latency period after its last
// packet, with nothing but its two status bytes when nothing came. An IN transfer
// may take that long and a little more (the USB frame, the host's scheduling); one
// that takes longer is a chip in trouble, and it ends as a transfer that brought
// nothing, so the link's own answer time limit decides, within a latency period.
constexpr uint32_t kInTransferSlackMs = 4;
// The chip's latency timer until the link sets its own (the chip's power-up value).
constexpr uint8_t kPowerUpLatencyTimerMs = 16;
// Control and OUT transfers: a chip takes a request of a few hundred bytes within
// a frame or two; a transfer the chip never takes is cut off after the link's answer
// time limit, and never later than this.
constexpr uint32_t kLongestOutTransferMs = 1000;
constexpr int kSerialTextBytes = 128;
// As large as libftdi's own reads: up to 64 packets of the chip in one transfer.
constexpr size_t kInTransferBytes = 4096;
// Each IN packet of the chip begins with its two modem-status bytes.
constexpr size_t kModemStatusBytes = 2;
// When a transfer returns at once with nothing, the wait lets this much time pass
// before it asks again, so it cannot spin.
constexpr uint32_t kIdleReadPauseMs = 1;

struct DeviceListDeleter {
  void operator()(ftdi_device_list* list) const { ftdi_list_free2(list); }
};
using DeviceList = std::unique_ptr<ftdi_device_list, DeviceListDeleter>;

uint32_t OutTransferTimeoutMs() {
  return std::clamp<uint32_t>(AnswerTimeoutMs(), 1, kLongestOutTransferMs);
}
}  // namespace

void LibftdiDevice::ContextDeleter::operator()(ftdi_context* context) const { ftdi_free(context); }

std::unique_ptr<LibftdiDevice> LibftdiDevice::Create(std::string& error) {
  ftdi_context* context = ftdi_new();
  if (!context) {
    error = "libftdi: USB cannot be initialised (libusb_init failed)";
    return nullptr;
  }
  return std::unique_ptr<LibftdiDevice>(new LibftdiDevice(context));
}

LibftdiDevice::~LibftdiDevice() {
  if (open_) ftdi_usb_close(context_.get());
}

void LibftdiDevice::ReleaseStrayHandle() {
  // Some failures inside libftdi leave the context's USB handle open; a handle
  // left there would be taken for the next device's.
  if (context_->usb_dev) ftdi_usb_close(context_.get());
}

FtStatus LibftdiDevice::OpenBySerial(const std::string& serial) {
  if (open_) Close();
  ftdi_device_list* first = nullptr;
  // Vendor and product 0 stand for the FTDI IDs 0403:6001, 6010, 6011, 6014, 6015.
  const int count = ftdi_usb_find_all(context_.get(), &first, 0, 0);
  DeviceList list(first);
  if (count < 0) return count == -3 ? kFtInsufficientResources : kFtIoError;

  bool unreadable = false;
  bool matchedButNotOpened = false;
  for (ftdi_device_list* node = first; node; node = node->next) {
    char found[kSerialTextBytes] = {};
    if (ftdi_usb_get_strings2(context_.get(), node->dev, nullptr, 0, nullptr, 0, found,
                              sizeof found) < 0) {
      // An adapter this user may not open hides its serial number; look on.
      ReleaseStrayHandle();
      unreadable = true;
      continue;
    }
    if (serial != found) continue;
    // The kernel's serial driver is detached for the session and given back on close.
    context_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    context_->usb_write_timeout = static_cast<int>(OutTransferTimeoutMs());
    if (ftdi_usb_open_dev(context_.get(), node->dev) == 0) {
      open_ = true;
      latencyTimerMs_ = kPowerUpLatencyTimerMs;
      received_.clear();
      return kFtOk;
    }
    ReleaseStrayHandle();
    matchedButNotOpened = true;
  }
  // The dongle may be among the adapters that could not be opened.
  return matchedButNotOpened || unreadable ? kFtDeviceNotOpened : kFtDeviceNotFound;
}

int LibftdiDevice::FillQueue() {
  // One IN transfer, done here rather than by ftdi_read_data, which asks for a
  // second transfer (a latency period more) after every one that brought bytes, and
  // drops the bytes of a transfer cut off by its time-out.
  unsigned char buffer[kInTransferBytes];
  int length = 0;
  const int result =
      libusb_bulk_transfer(context_->usb_dev, static_cast<unsigned char>(context_->out_ep), buffer,
                           sizeof buffer, &length, latencyTimerMs_ + kInTransferSlackMs);
  const size_t packetBytes = context_->max_packet_size ? context_->max_packet_size : 64;
  const size_t before = received_.size();
  for (size_t packet = 0; packet < static_cast<size_t>(length); packet += packetBytes) {
    const size_t end = std::min(packet + packetBytes, static_cast<size_t>(length));
    if (end - packet > kModemStatusBytes)
      received_.insert(received_.end(), buffer + packet + kModemStatusBytes, buffer + end);
  }
  if (result < 0 && result != LIBUSB_ERROR_TIMEOUT) return result;
  return static_cast<int>(received_.size() - before);
}

FtStatus LibftdiDevice::StatusOfFailedTransfer() {
  const int probe = FillQueue();
  return probe == LIBUSB_ERROR_NO_DEVICE ? kFtDeviceNotFound : kFtIoError;
}

FtStatus LibftdiDevice::SetLatencyTimer(uint8_t milliseconds) {
  if (!open_) return kFtInvalidHandle;
  context_->usb_write_timeout = static_cast<int>(OutTransferTimeoutMs());
  switch (ftdi_set_latency_timer(context_.get(), milliseconds)) {
    case 0:
      latencyTimerMs_ = milliseconds;
      return kFtOk;
    case -1:  // outside 1 to 255
      return kFtInvalidParameter;
    case -3:  // no USB device on the context
      return kFtDeviceNotOpened;
    default:
      return StatusOfFailedTransfer();
  }
}

FtStatus LibftdiDevice::Purge(uint32_t mask) {
  if (!open_) return kFtInvalidHandle;
  if (mask & kFtPurgeRx) {
    context_->usb_write_timeout = static_cast<int>(OutTransferTimeoutMs());
    const int result = ftdi_tciflush(context_.get());
    if (result == -2) return kFtDeviceNotOpened;
    if (result < 0) return StatusOfFailedTransfer();
    received_.clear();
  }
  return kFtOk;
}

FtStatus LibftdiDevice::Write(const uint8_t* data, uint32_t length, uint32_t* written) {
  *written = 0;
  if (!open_) return kFtInvalidHandle;
  // One OUT transfer, done here rather than by ftdi_write_data, which reports every
  // failure as a bare -1.
  int transferred = 0;
  const int result = libusb_bulk_transfer(
      context_->usb_dev, static_cast<unsigned char>(context_->in_ep), const_cast<uint8_t*>(data),
      static_cast<int>(length), &transferred, OutTransferTimeoutMs());
  *written = static_cast<uint32_t>(transferred);
  return FtStatusFromLibusb(result);
}

FtStatus LibftdiDevice::GetQueueStatus(uint32_t* queued) {
  *queued = 0;
  if (!open_) return kFtInvalidHandle;
  // Bytes already queued are news enough: no transfer for them.
  if (received_.empty()) {
    const int result = FillQueue();
    if (result < 0) return FtStatusFromLibusb(result);
  }
  *queued = static_cast<uint32_t>(received_.size());
  return kFtOk;
}

FtStatus LibftdiDevice::Read(uint8_t* buffer, uint32_t length, uint32_t* got) {
  *got = 0;
  if (!open_) return kFtInvalidHandle;
  while (received_.size() < length) {
    const int result = FillQueue();
    if (result < 0) return FtStatusFromLibusb(result);
    if (result == 0) break;  // the line is idle: deliver what there is
  }
  const size_t count = std::min<size_t>(length, received_.size());
  std::copy_n(received_.begin(), count, buffer);
  received_.erase(received_.begin(), received_.begin() + static_cast<ptrdiff_t>(count));
  *got = static_cast<uint32_t>(count);
  return kFtOk;
}

FtStatus LibftdiDevice::Close() {
  if (!open_) return kFtInvalidHandle;
  open_ = false;
  received_.clear();
  // A release that fails (the device already gone) still frees the handle.
  return ftdi_usb_close(context_.get()) == 0 ? kFtOk : kFtIoError;
}

void LibftdiDevice::WaitForData(uint32_t maxWaitMs) {
  if (!open_) return;
  const uint32_t startMs = ActiveClock().TickMs();
  while (received_.empty() && ActiveClock().TickMs() - startMs < maxWaitMs) {
    const uint32_t readStartMs = ActiveClock().TickMs();
    // Each transfer blocks until the chip's next packet, about one latency period.
    const int result = FillQueue();
    if (result < 0) return;  // the caller's next query reports the failure
    if (result == 0 && ActiveClock().TickMs() == readStartMs)
      ActiveClock().SleepMs(kIdleReadPauseMs);
  }
}

}  // namespace tolvik
