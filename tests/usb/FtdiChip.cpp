/*
 * Emulates an FTDI USB-serial chip by answering the usbdevfs ioctls that umockdev forwards from a
 * client process. Submitted URBs become Urb records: control and bulk OUT URBs complete at once,
 * OUT data goes to the SerialSide, and its timed answers queue in fifo_. IN URBs wait in
 * pendingIn_ until Advance fills them with packets from fifo_ under the full-packet and
 * latency-timer rules. Completed URBs sit in done_ until the same client reaps them, and an empty
 * reap is parked as a HeldReap on a GLib timer that retries. All chip state is shared between
 * umockdev's thread and the tests under mutex_.
 */
#include "usb/FtdiChip.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

namespace tolvik::usb {

namespace {

constexpr uint64_t kNsPerMs = 1000000;
constexpr size_t kPacketBytes = 64;
constexpr size_t kStatusBytes = 2;
// Each 64-byte IN packet starts with the two status bytes, which leaves 62 bytes for serial data.
constexpr size_t kPayloadBytes = kPacketBytes - kStatusBytes;
// A control URB's buffer begins with the 8-byte setup packet, and its data stage follows it.
constexpr size_t kSetupBytes = 8;
// The modem-status bytes of an idle FT232R: CTS and DSR low, transmitter empty.
constexpr uint8_t kModemStatus[kStatusBytes] = {0x01, 0x60};
constexpr uint8_t kInEndpoint = 0x81;
constexpr uint8_t kOutEndpoint = 0x02;
constexpr uint16_t kVendorId = 0x0403;
constexpr uint16_t kDeviceRelease = 0x0600;  // FT232R
// An empty non-blocking reap is held this long: the node is a plain file, so poll
// never waits and libusb would otherwise spin on reaps.
constexpr uint64_t kEmptyReapHoldNs = kNsPerMs;

// FTDI vendor requests.
constexpr uint8_t kSioReset = 0x00;
constexpr uint8_t kSioModemCtrl = 0x01;
constexpr uint8_t kSioFlowCtrl = 0x02;
constexpr uint8_t kSioBaudRate = 0x03;
constexpr uint8_t kSioLineData = 0x04;
constexpr uint8_t kSioPollModemStatus = 0x05;
constexpr uint8_t kSioSetLatency = 0x09;
constexpr uint8_t kSioGetLatency = 0x0A;
constexpr uint8_t kSioReadEeprom = 0x90;
constexpr uint16_t kPurgeToChip = 1;    // what the host sent, not yet on the serial line
constexpr uint16_t kPurgeFromChip = 2;  // what the serial line sent, not yet at the host

// Standard requests.
constexpr uint8_t kGetStatus = 0x00;
constexpr uint8_t kGetDescriptor = 0x06;
constexpr uint8_t kGetConfiguration = 0x08;
constexpr uint8_t kSetConfiguration = 0x09;

// Builds a USB string descriptor: the length byte, type 3, then each char widened to UTF-16LE with
// a zero high byte. For "FTDI" the length is 2 + 2 * 4 = 10. Since the length is one byte, text
// must stay under 127 characters.
std::vector<uint8_t> StringDescriptor(const std::string& text) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(2 + 2 * text.size()), 3};
  for (char c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

// Copies at most `length` bytes, the host's wLength, so a short request gets a truncated
// descriptor, and returns the count as the data-stage length.
int CopyOut(const std::vector<uint8_t>& bytes, uint8_t* data, uint16_t length) {
  const size_t count = std::min<size_t>(bytes.size(), length);
  std::memcpy(data, bytes.data(), count);
  return static_cast<int>(count);
}

void Complete(UMockdevIoctlClient* client, long result, int error) {
  umockdev_ioctl_client_complete(client, result, error);
}

// The part of the ioctl argument that `request`'s argument points to.
UMockdevIoctlData* Resolve(UMockdevIoctlData* parent, size_t offset, size_t length) {
  GError* error = nullptr;
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(parent, offset, length, &error);
  if (error) g_error_free(error);
  return data;
}

}  // namespace

uint64_t ChipNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Monotonic, so wall-clock changes do not move it; URB times, fifo_ arrival times and the
  // dongle's schedule all use this one clock.
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// One submitted usbdevfs URB from submit to reap. It holds a reference to the client and to the
// regions of the client's memory that hold the URB struct and its buffer, and it drops them when
// destroyed.
struct FtdiChip::Urb {
  ~Urb() {
    if (buffer) umockdev_ioctl_data_unref(buffer);
    if (data) umockdev_ioctl_data_unref(data);
    if (client) g_object_unref(client);
  }
  UMockdevIoctlClient* client = nullptr;
  UMockdevIoctlData* data = nullptr;    // the URB as the client submitted it
  UMockdevIoctlData* buffer = nullptr;  // its data buffer
  uint8_t type = 0;
  uint8_t endpoint = 0;
  int bufferLength = 0;
  // An IN URB never receives a packet timed before this.
  uint64_t submittedNs = 0;
  std::vector<uint8_t> in;  // an IN URB's bytes, status bytes included
  // 0 or a negative errno, written into the client's URB at reap.
  int status = 0;
  // Written back as actual_length; for control URBs it covers the data stage only.
  int actual = 0;
  uint64_t doneNs = 0;
};

// A reap that found nothing to return, parked on a GLib timer. It owns a reference to the client
// and to the ioctl argument until OnHoldTimer deletes it. untilNs is when a non-blocking reap
// gives up, and UINT64_MAX for a blocking one.
struct FtdiChip::HeldReap {
  ~HeldReap() {
    umockdev_ioctl_data_unref(arg);
    g_object_unref(client);
  }
  FtdiChip* chip;
  UMockdevIoctlClient* client;
  UMockdevIoctlData* arg;
  bool wait;
  uint64_t untilNs;
};

FtdiChip::FtdiChip(ChipIdentity identity, SerialSide& serial)
    : identity_(std::move(identity)), serial_(serial), handler_(umockdev_ioctl_base_new()) {
  // umockdev emits handle-ioctl for each ioctl on the node. The captureless lambda converts to a
  // plain function pointer and forwards to HandleIoctl with this as user data, which the
  // destructor disconnects.
  g_signal_connect(
      handler_, "handle-ioctl",
      G_CALLBACK(+[](UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        return static_cast<gboolean>(static_cast<FtdiChip*>(self)->HandleIoctl(client));
      }),
      this);
}

FtdiChip::~FtdiChip() {
  // Disconnected first, so no new ioctl reaches a chip being destroyed.
  g_signal_handlers_disconnect_by_data(handler_, this);
  // watched_ is swapped out under the lock, so the clients' disconnects and unrefs run without it.
  // Clearing the queues destroys their Urbs and releases their references.
  std::set<UMockdevIoctlClient*> watched;
  {
    std::lock_guard lock(mutex_);
    watched.swap(watched_);
    pendingIn_.clear();
    done_.clear();
  }
  for (UMockdevIoctlClient* client : watched) {
    g_signal_handlers_disconnect_by_data(client, this);
    g_object_unref(client);
  }
  g_object_unref(handler_);
}

std::vector<uint8_t> FtdiChip::Descriptors() const {
  // The product ID goes little-endian into idProduct.
  const uint8_t lo = static_cast<uint8_t>(identity_.productId & 0xFF);
  const uint8_t hi = static_cast<uint8_t>(identity_.productId >> 8);
  return {// device: USB 2.0, class per interface, EP0 of 8 bytes, 0403:PID, release 6.00,
          // strings 1 to 3, one configuration
          0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08, kVendorId & 0xFF, kVendorId >> 8, lo, hi,
          kDeviceRelease & 0xFF, kDeviceRelease >> 8, 0x01, 0x02, 0x03, 0x01,
          // configuration 1: 32 bytes, one interface, bus powered, 90 mA
          0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0xA0, 0x2D,
          // interface 0: two endpoints, vendor class
          0x09, 0x04, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x02,
          // bulk IN 0x81 and bulk OUT 0x02, 64 bytes
          0x07, 0x05, kInEndpoint, 0x02, 0x40, 0x00, 0x00, 0x07, 0x05, kOutEndpoint, 0x02, 0x40,
          0x00, 0x00};
}

void FtdiChip::PlanFault(UsbFault fault) {
  std::lock_guard lock(mutex_);
  // Faults are matched by OUT transfer number at each bulk OUT submit. A planned fault stays in
  // the list, and several may strike at the same number.
  faults_.push_back(fault);
}

void FtdiChip::UnplugNow() {
  std::lock_guard lock(mutex_);
  Unplug();
}

UsbCounts FtdiChip::Counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

std::vector<ControlRequest> FtdiChip::ControlRequests() const {
  std::lock_guard lock(mutex_);
  return controls_;
}

uint8_t FtdiChip::LatencyTimerMs() const {
  std::lock_guard lock(mutex_);
  return latencyMs_;
}

bool FtdiChip::KernelDriverBound() const {
  std::lock_guard lock(mutex_);
  return driverBound_;
}

size_t FtdiChip::BufferedBytes() const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  // Counts every queued arrival, including ones whose atNs is still ahead and that no packet could
  // carry yet.
  for (const SerialArrival& a : fifo_) count += a.bytes.size();
  return count;
}

// --- ioctls --------------------------------------------------------------------

bool FtdiChip::HandleIoctl(UMockdevIoctlClient* client) {
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  // Every client that issues an ioctl is watched, so its claim and URBs can be dropped when it
  // closes its node.
  WatchClient(client);
  const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
  {
    std::lock_guard lock(mutex_);
    // Reaps still run after an unplug, so URBs ended with -ESHUTDOWN can be collected, as the
    // advertised USBDEVFS_CAP_REAP_AFTER_DISCONNECT promises.
    if (!plugged_ && !reap) {
      // What the kernel answers on the node of a device that has gone.
      Complete(client, -1, ENODEV);
      return true;
    }
  }
  switch (request) {
    case USBDEVFS_SUBMITURB:
      return OnSubmit(client, arg);
    case USBDEVFS_REAPURB:
      return OnReap(client, arg, true);
    case USBDEVFS_REAPURBNDELAY:
      return OnReap(client, arg, false);
    case USBDEVFS_DISCARDURB:
      return OnDiscard(client, arg);
    case USBDEVFS_CONTROL:
      return OnControlIoctl(client, arg);
    case USBDEVFS_GET_CAPABILITIES: {
      // The capability word is written straight into the client's argument through the resolved
      // region.
      UMockdevIoctlData* caps = Resolve(arg, 0, sizeof(uint32_t));
      const uint32_t value = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                             USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
      std::memcpy(caps->data, &value, sizeof value);
      umockdev_ioctl_data_unref(caps);
      Complete(client, 0, 0);
      return true;
    }
    // Resets succeed without touching chip state: the latency timer, fifo_ and stall flags stay as
    // they are.
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
      Complete(client, 0, 0);
      return true;
    default:
      return OnInterfaceIoctl(client, request, arg);
  }
}

bool FtdiChip::OnInterfaceIoctl(UMockdevIoctlClient* client, unsigned long request,
                                UMockdevIoctlData* arg) {
  int error = 0;
  switch (request) {
    // Only one client may claim the interface, and not while ftdi_sio is bound; a repeated claim
    // by the holder succeeds.
    case USBDEVFS_CLAIMINTERFACE: {
      std::lock_guard lock(mutex_);
      if ((claimedBy_ && claimedBy_ != client) || driverBound_)
        error = EBUSY;
      else
        claimedBy_ = client;
      break;
    }
    case USBDEVFS_RELEASEINTERFACE: {
      std::lock_guard lock(mutex_);
      if (claimedBy_ != client)
        error = EINVAL;
      else
        claimedBy_ = nullptr;
      break;
    }
    // Detach and claim in one step. It succeeds whether or not the kernel driver was bound.
    case USBDEVFS_DISCONNECT_CLAIM: {
      std::lock_guard lock(mutex_);
      if (claimedBy_ && claimedBy_ != client) {
        error = EBUSY;
      } else {
        driverBound_ = false;
        claimedBy_ = client;
      }
      break;
    }
    case USBDEVFS_GETDRIVER: {
      UMockdevIoctlData* d = Resolve(arg, 0, sizeof(usbdevfs_getdriver));
      auto* getdriver = reinterpret_cast<usbdevfs_getdriver*>(d->data);
      {
        std::lock_guard lock(mutex_);
        // usbfs is reported while a client holds a claim, otherwise ftdi_sio while it is bound;
        // with neither, ENODATA reports that no driver is attached.
        const char* name = claimedBy_ ? "usbfs" : driverBound_ ? "ftdi_sio" : nullptr;
        if (name)
          std::snprintf(getdriver->driver, sizeof getdriver->driver, "%s", name);
        else
          error = ENODATA;
      }
      umockdev_ioctl_data_unref(d);
      break;
    }
    case USBDEVFS_IOCTL: {
      UMockdevIoctlData* d = Resolve(arg, 0, sizeof(usbdevfs_ioctl));
      const int code = reinterpret_cast<usbdevfs_ioctl*>(d->data)->ioctl_code;
      umockdev_ioctl_data_unref(d);
      std::lock_guard lock(mutex_);
      // DISCONNECT unbinds ftdi_sio and returns ENODATA if it was not bound, though the flag is
      // cleared either way. CONNECT rebinds it only while no client holds a claim.
      if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        if (!driverBound_) error = ENODATA;
        driverBound_ = false;
      } else if (code == static_cast<int>(USBDEVFS_CONNECT)) {
        if (claimedBy_)
          error = EBUSY;
        else
          driverBound_ = true;
      } else {
        error = ENOTTY;
      }
      break;
    }
    case USBDEVFS_SETCONFIGURATION: {
      std::lock_guard lock(mutex_);
      // The chip has a single configuration, so the only check is that no other client holds the
      // interface.
      if (claimedBy_ && claimedBy_ != client) error = EBUSY;
      break;
    }
    case USBDEVFS_CLEAR_HALT: {
      // Clearing a halt lifts the matching stall flag only; a planned hang stays.
      UMockdevIoctlData* d = Resolve(arg, 0, sizeof(unsigned int));
      unsigned int endpoint = 0;
      std::memcpy(&endpoint, d->data, sizeof endpoint);
      umockdev_ioctl_data_unref(d);
      std::lock_guard lock(mutex_);
      if (endpoint == kInEndpoint) stallIn_ = false;
      if (endpoint == kOutEndpoint) stallOut_ = false;
      break;
    }
    case USBDEVFS_CONNECTINFO: {
      UMockdevIoctlData* d = Resolve(arg, 0, sizeof(usbdevfs_connectinfo));
      // slow = 0 reports a device that is not low speed.
      reinterpret_cast<usbdevfs_connectinfo*>(d->data)->slow = 0;
      umockdev_ioctl_data_unref(d);
      break;
    }
    default:
      error = ENOTTY;
      break;
  }
  Complete(client, error ? -1 : 0, error);
  return true;
}

void FtdiChip::WatchClient(UMockdevIoctlClient* client) {
  {
    std::lock_guard lock(mutex_);
    // insert's second member is false for a client already seen, so each client is referenced and
    // connected once.
    if (!watched_.insert(client).second) return;
  }
  // This reference keeps the client alive until OnClientClosed or the destructor drops it.
  g_object_ref(client);
  g_signal_connect(client, "notify::connected", G_CALLBACK(OnClientClosed), this);
}

void FtdiChip::OnClientClosed(UMockdevIoctlClient* client, void*, void* self) {
  auto* chip = static_cast<FtdiChip*>(self);
  // notify::connected fires on any change of the property; only the change to disconnected matters
  // here.
  if (umockdev_ioctl_client_get_connected(client)) return;
  // A closed node gives up its claim and its URBs, as the kernel does at close.
  std::vector<std::unique_ptr<Urb>> dropped;
  {
    std::lock_guard lock(chip->mutex_);
    if (chip->claimedBy_ == client) chip->claimedBy_ = nullptr;
    for (auto* queue : {&chip->pendingIn_, &chip->done_}) {
      for (auto it = queue->begin(); it != queue->end();) {
        if ((*it)->client == client) {
          dropped.push_back(std::move(*it));
          it = queue->erase(it);
        } else {
          ++it;
        }
      }
    }
    chip->watched_.erase(client);
  }
  // The dropped Urbs are destroyed after the lock is released, so their unrefs run without mutex_
  // held.
  dropped.clear();
  g_signal_handlers_disconnect_by_data(client, chip);
  g_object_unref(client);
}

bool FtdiChip::OnSubmit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  auto urb = std::make_unique<Urb>();
  // The URB struct and its data buffer are resolved as regions of the client's memory; Deliver
  // later writes results back through them.
  urb->data = Resolve(arg, 0, sizeof(usbdevfs_urb));
  auto* raw = reinterpret_cast<usbdevfs_urb*>(urb->data->data);
  // A zero-length URB gets no buffer region, so `buffer` stays null.
  if (raw->buffer_length > 0) {
    urb->buffer =
        Resolve(urb->data, offsetof(usbdevfs_urb, buffer), static_cast<size_t>(raw->buffer_length));
  }
  urb->client = static_cast<UMockdevIoctlClient*>(g_object_ref(client));
  urb->type = raw->type;
  urb->endpoint = raw->endpoint;
  urb->bufferLength = raw->buffer_length;
  uint8_t* buffer = urb->buffer ? urb->buffer->data : nullptr;

  const uint64_t now = ChipNowNs();
  int error = 0;
  {
    std::lock_guard lock(mutex_);
    urb->submittedNs = now;
    // A control URB is answered at once. The setup packet is parsed little-endian from the first 8
    // bytes, and the data stage is read or written right after it. A negative result becomes the
    // status with actual 0. For example, GET_LATENCY with wLength 1 gives status 0 and actual 1.
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->bufferLength >= int{kSetupBytes}) {
      ControlRequest setup{};
      setup.requestType = buffer[0];
      setup.request = buffer[1];
      setup.value = static_cast<uint16_t>(buffer[2] | buffer[3] << 8);
      setup.index = static_cast<uint16_t>(buffer[4] | buffer[5] << 8);
      setup.length = static_cast<uint16_t>(buffer[6] | buffer[7] << 8);
      const int result = Control(setup, buffer + kSetupBytes);
      urb->actual = std::max(result, 0);
      Finish(std::move(urb), std::min(result, 0), now);
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == kOutEndpoint) {
      // OUT transfers are numbered from 1. Faults planned for this number apply before the data is
      // handled, so an unplug or OUT stall fails this very transfer.
      const uint32_t number = ++counts_.outTransfers;
      for (const UsbFault& f : faults_) {
        if (f.atOutTransfer != number) continue;
        if (f.kind == UsbFaultKind::kUnplug) Unplug();
        if (f.kind == UsbFaultKind::kHang) hung_ = true;
        if (f.kind == UsbFaultKind::kStallIn) stallIn_ = true;
        if (f.kind == UsbFaultKind::kStallOut) stallOut_ = true;
      }
      // After an unplug the submit itself fails with ENODEV, and the URB is never queued.
      if (!plugged_) {
        error = ENODEV;
      } else if (stallOut_) {
        Finish(std::move(urb), -EPIPE, now);
      } else {
        // The whole buffer goes to the serial side at once. Any answer joins fifo_ with its future
        // arrival time, and the OUT URB completes with every byte accepted.
        if (auto arrival = serial_.FromHost(buffer, static_cast<size_t>(urb->bufferLength), now))
          fifo_.push_back(std::move(*arrival));
        urb->actual = urb->bufferLength;
        Finish(std::move(urb), 0, now);
      }
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == kInEndpoint) {
      // IN URBs queue in submission order; Advance may complete this one at once if enough data
      // has already arrived.
      pendingIn_.push_back(std::move(urb));
      Advance(now);
    } else {
      error = EINVAL;
    }
  }
  // Only a rejected or unplugged URB is still owned here, and it is destroyed outside the lock
  // before the reply.
  urb.reset();
  Complete(client, error ? -1 : 0, error);
  return true;
}

bool FtdiChip::OnReap(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool wait) {
  const uint64_t now = ChipNowNs();
  std::unique_ptr<Urb> urb;
  {
    std::lock_guard lock(mutex_);
    ++counts_.reaps;
    // Time is advanced first, so IN URBs due by now are in done_ before the search. Only the
    // reaping client's URBs are returned, oldest first.
    Advance(now);
    urb = TakeDone(client);
    if (!urb) {
      if (!plugged_) {
        Complete(client, -1, ENODEV);
      } else {
        // An empty reap is parked rather than failed. A blocking reap waits without limit, and a
        // non-blocking one for at most kEmptyReapHoldNs, 1 ms.
        Hold(client, arg, wait, wait ? UINT64_MAX : now + kEmptyReapHoldNs, now);
      }
      return true;
    }
  }
  // Writing into the client's memory happens outside the lock.
  Deliver(std::move(urb), client, arg);
  return true;
}

bool FtdiChip::OnDiscard(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  unsigned long address = 0;
  // The argument is the URB's address in the client's memory, matched against client_addr of each
  // pending IN URB.
  std::memcpy(&address, arg->data, sizeof address);
  const uint64_t now = ChipNowNs();
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    Advance(now);
    // Only pending IN URBs can be discarded. Control and OUT URBs are done at submit, so
    // discarding them returns EINVAL.
    for (auto it = pendingIn_.begin(); it != pendingIn_.end(); ++it) {
      if ((*it)->client == client && (*it)->data->client_addr == address) {
        std::unique_ptr<Urb> urb = std::move(*it);
        pendingIn_.erase(it);
        // Bytes already packed stay as actual, and the URB completes with -ENOENT, to be reaped
        // like any other.
        urb->actual = static_cast<int>(urb->in.size());
        Finish(std::move(urb), -ENOENT, now);
        found = true;
        break;
      }
    }
  }
  Complete(client, found ? 0 : -1, found ? 0 : EINVAL);
  return true;
}

bool FtdiChip::OnControlIoctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* d = Resolve(arg, 0, sizeof(usbdevfs_ctrltransfer));
  auto* transfer = reinterpret_cast<usbdevfs_ctrltransfer*>(d->data);
  const ControlRequest setup{transfer->bRequestType, transfer->bRequest, transfer->wValue,
                             transfer->wIndex, transfer->wLength};
  UMockdevIoctlData* data =
      setup.length ? Resolve(d, offsetof(usbdevfs_ctrltransfer, data), setup.length) : nullptr;
  // The data stage is staged in scratch, so Control runs under the lock on a local copy holding
  // the host's OUT bytes or the IN reply.
  std::vector<uint8_t> scratch(setup.length);
  if (data) std::memcpy(scratch.data(), data->data, setup.length);
  int result = 0;
  {
    std::lock_guard lock(mutex_);
    result = Control(setup, scratch.data());
  }
  // Only the bytes Control produced go back to the client.
  if (data && result > 0) umockdev_ioctl_data_update(data, 0, scratch.data(), result);
  if (data) umockdev_ioctl_data_unref(data);
  umockdev_ioctl_data_unref(d);
  // A non-negative return is the data-stage byte count; a stall becomes -1 with EPIPE.
  Complete(client, result < 0 ? -1 : result, result < 0 ? -result : 0);
  return true;
}

// --- control requests ------------------------------------------------------------

int FtdiChip::Control(const ControlRequest& setup, uint8_t* data) {
  ++counts_.controlTransfers;
  // Every request is logged and counted, including those that stall.
  controls_.push_back(setup);
  // Bits 5 and 6 of bmRequestType give the type: 0x00 standard, 0x40 vendor. Class and reserved
  // types stall.
  switch (setup.requestType & 0x60) {
    case 0x00:
      return StandardRequest(setup, data);
    case 0x40:
      return VendorRequest(setup, data);
    default:
      return -EPIPE;
  }
}

int FtdiChip::StandardRequest(const ControlRequest& setup, uint8_t* data) {
  switch (setup.request) {
    case kGetDescriptor: {
      // wValue carries the descriptor type in its high byte and the index in its low byte.
      const uint8_t type = static_cast<uint8_t>(setup.value >> 8);
      const uint8_t index = static_cast<uint8_t>(setup.value & 0xFF);
      const std::vector<uint8_t> all = Descriptors();
      // The device descriptor is the first 18 bytes. The rest is the 32-byte configuration set,
      // which matches its wTotalLength of 0x20 and is returned only for configuration index 0.
      if (type == 1) return CopyOut({all.begin(), all.begin() + 18}, data, setup.length);
      if (type == 2 && index == 0)
        return CopyOut({all.begin() + 18, all.end()}, data, setup.length);
      if (type != 3) return -EPIPE;
      switch (index) {
        case 0:
          // String index 0 lists the supported languages, here only 0x0409.
          return CopyOut({4, 3, 0x09, 0x04}, data, setup.length);  // English (US)
        case 1:
          return CopyOut(StringDescriptor(identity_.manufacturer), data, setup.length);
        case 2:
          return CopyOut(StringDescriptor(identity_.product), data, setup.length);
        case 3:
          return CopyOut(StringDescriptor(identity_.serial), data, setup.length);
        default:
          return -EPIPE;
      }
    }
    case kGetStatus:
      return CopyOut({0, 0}, data, setup.length);
    case kGetConfiguration:
      return CopyOut({1}, data, setup.length);
    case kSetConfiguration:
      return 0;
    default:
      return -EPIPE;
  }
}

int FtdiChip::VendorRequest(const ControlRequest& setup, uint8_t* data) {
  const uint64_t now = ChipNowNs();
  switch (setup.request) {
    case kSioReset:
      // wValue 0 resets, and 1 and 2 purge one direction; larger values stall.
      if (setup.value > kPurgeFromChip) return -EPIPE;
      // Each OUT transfer goes to the serial side at once, so a purge of what the
      // host sent finds nothing; a reset or a purge of the other side drops what
      // the serial side sent.
      if (setup.value != kPurgeToChip) DropArrived(now);
      return 0;
    case kSioModemCtrl:
    case kSioFlowCtrl:
    case kSioBaudRate:
    case kSioLineData:
      // Line settings are accepted but change no chip state.
      return 0;
    case kSioSetLatency: {
      // Only the low byte of wValue counts, and 0 is raised to 1 ms; for example, wValue 0x0100
      // gives 1 ms.
      const uint16_t ms = setup.value & 0xFF;
      latencyMs_ = static_cast<uint8_t>(std::max<uint16_t>(ms, 1));
      return 0;
    }
    case kSioGetLatency:
      return CopyOut({latencyMs_}, data, setup.length);
    case kSioPollModemStatus:
      return CopyOut({kModemStatus[0], kModemStatus[1]}, data, setup.length);
    case kSioReadEeprom:
      return CopyOut({0xFF, 0xFF}, data, setup.length);  // a blank EEPROM word
    default:
      return -EPIPE;
  }
}

// --- the IN side -------------------------------------------------------------------

size_t FtdiChip::AvailableAt(uint64_t atNs) const {
  size_t count = 0;
  for (const SerialArrival& a : fifo_) {
    // Sums arrivals in fifo_ order and stops at the first one not yet arrived by atNs.
    if (a.atNs > atNs) break;
    count += a.bytes.size();
  }
  return count;
}

// Returns when byte `index` of the fifo arrives, counting across arrivals, or UINT64_MAX when
// fewer bytes are queued. With arrivals of 40 and 30 bytes, byte 61 is at offset 21 of the second,
// so the second's time is returned.
uint64_t FtdiChip::TimeOfByte(size_t index) const {
  for (const SerialArrival& a : fifo_) {
    if (index < a.bytes.size()) return a.atNs;
    index -= a.bytes.size();
  }
  return UINT64_MAX;
}

void FtdiChip::SendPacket(Urb& urb, uint64_t atNs) {
  // Up to 62 bytes that have arrived by atNs move out of fifo_, split across arrivals as needed.
  // The two status bytes go first even when no data follows.
  size_t count = std::min(kPayloadBytes, AvailableAt(atNs));
  urb.in.insert(urb.in.end(), kModemStatus, kModemStatus + kStatusBytes);
  while (count > 0) {
    std::vector<uint8_t>& front = fifo_.front().bytes;
    const size_t take = std::min(count, front.size());
    urb.in.insert(urb.in.end(), front.begin(), front.begin() + static_cast<std::ptrdiff_t>(take));
    front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(take));
    if (front.empty()) fifo_.pop_front();
    count -= take;
  }
  // The next latency period runs from this packet.
  lastPacketNs_ = atNs;
}

bool FtdiChip::AdvanceHead(Urb& urb, uint64_t nowNs) {
  const uint64_t latencyNs = uint64_t{latencyMs_} * kNsPerMs;
  for (;;) {
    // A packet cannot go before the URB was submitted or before the previous packet.
    const uint64_t from = std::max(urb.submittedNs, lastPacketNs_);
    const uint64_t shortAt = std::max(from, lastPacketNs_ + latencyNs);
    // A full packet is due when the 62nd queued byte arrives. With a 16 ms latency, the last
    // packet at 100 ms, the URB submitted at 90 ms and byte 62 at 105 ms, fullAt is 105 and
    // shortAt is 116, so a full packet goes at 105.
    const uint64_t fullTime = TimeOfByte(kPayloadBytes - 1);
    const uint64_t fullAt = fullTime == UINT64_MAX ? UINT64_MAX : std::max(from, fullTime);
    if (fullAt <= shortAt && fullAt <= nowNs) {
      SendPacket(urb, fullAt);
      // The transfer ends when no room is left for another whole 64-byte packet. A 128-byte URB
      // holding 64 bytes continues, while a 100-byte one stops.
      if (static_cast<size_t>(urb.bufferLength) - urb.in.size() < kPacketBytes) {
        urb.doneNs = fullAt;
        return true;
      }
      continue;
    }
    // A short packet, possibly only the status bytes, always ends the transfer.
    if (shortAt <= nowNs) {
      SendPacket(urb, shortAt);
      urb.doneNs = shortAt;
      return true;
    }
    // Nothing is due yet; nextEventNs_ tells Hold when to look again.
    nextEventNs_ = std::min(shortAt, fullAt);
    return false;
  }
}

void FtdiChip::Advance(uint64_t nowNs) {
  // Reset on each call, so Hold sees only the current head's next event.
  nextEventNs_ = UINT64_MAX;
  // URBs complete strictly in order: the next is looked at only after the head finishes, so
  // packets are taken from fifo_ in submission order.
  while (!pendingIn_.empty()) {
    Urb& head = *pendingIn_.front();
    int status = 0;
    // A stalled IN endpoint ends each pending URB at once with -EPIPE, keeping any bytes already
    // packed.
    if (stallIn_) {
      status = -EPIPE;
      head.doneNs = nowNs;
    } else if (hung_ || !AdvanceHead(head, nowNs)) {
      return;
    }
    std::unique_ptr<Urb> urb = std::move(pendingIn_.front());
    pendingIn_.pop_front();
    urb->actual = static_cast<int>(urb->in.size());
    // Only normal completions are counted, and a packet of just the two status bytes does not
    // count as carrying data.
    if (status == 0) {
      ++counts_.inTransfers;
      if (urb->in.size() > kStatusBytes) ++counts_.inTransfersWithData;
    }
    const uint64_t at = urb->doneNs;
    Finish(std::move(urb), status, at);
  }
}

// Queues the URB for its client's next reap, with status 0 or a negative errno as usbdevfs reports
// it.
void FtdiChip::Finish(std::unique_ptr<Urb> urb, int status, uint64_t atNs) {
  urb->status = status;
  urb->doneNs = atNs;
  done_.push_back(std::move(urb));
}

// Drops only arrivals already in the receive buffer by nowNs; an answer timed later survives the
// purge.
void FtdiChip::DropArrived(uint64_t nowNs) {
  while (!fifo_.empty() && fifo_.front().atNs <= nowNs) fifo_.pop_front();
}

void FtdiChip::Unplug() {
  // From here on, every ioctl other than a reap fails with ENODEV in HandleIoctl.
  plugged_ = false;
  const uint64_t now = ChipNowNs();
  // The kernel ends every URB in flight with -ESHUTDOWN; they can still be reaped.
  while (!pendingIn_.empty()) {
    std::unique_ptr<Urb> urb = std::move(pendingIn_.front());
    pendingIn_.pop_front();
    urb->actual = static_cast<int>(urb->in.size());
    Finish(std::move(urb), -ESHUTDOWN, now);
  }
}

std::unique_ptr<FtdiChip::Urb> FtdiChip::TakeDone(UMockdevIoctlClient* client) {
  // Returns this client's oldest completed URB and leaves other clients' URBs in place.
  for (auto it = done_.begin(); it != done_.end(); ++it) {
    if ((*it)->client == client) {
      std::unique_ptr<Urb> urb = std::move(*it);
      done_.erase(it);
      return urb;
    }
  }
  return nullptr;
}

void FtdiChip::Deliver(std::unique_ptr<Urb> urb, UMockdevIoctlClient* client,
                       UMockdevIoctlData* arg) {
  const int status = urb->status;
  const int actual = urb->actual;
  // status and actual_length are written into the client's copy of the URB struct.
  umockdev_ioctl_data_update(urb->data, offsetof(usbdevfs_urb, status),
                             reinterpret_cast<guint8*>(const_cast<int*>(&status)), sizeof status);
  umockdev_ioctl_data_update(urb->data, offsetof(usbdevfs_urb, actual_length),
                             reinterpret_cast<guint8*>(const_cast<int*>(&actual)), sizeof actual);
  // IN bulk data goes back as packed, with the status bytes in front, as the chip sends them.
  if (urb->type == USBDEVFS_URB_TYPE_BULK && (urb->endpoint & 0x80) && actual > 0) {
    umockdev_ioctl_data_update(urb->buffer, 0, urb->in.data(), actual);
  } else if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer && actual > 0) {
    // For a control IN the setup packet is kept and the reply follows it, so the first 8 + actual
    // bytes are written back.
    std::vector<uint8_t> copy(urb->buffer->data, urb->buffer->data + kSetupBytes + actual);
    umockdev_ioctl_data_update(urb->buffer, 0, copy.data(), static_cast<int>(copy.size()));
  }
  // The reap argument receives the client's own URB pointer, which is how usbdevfs tells the
  // caller which URB finished.
  UMockdevIoctlData* pointer = Resolve(arg, 0, sizeof(void*));
  umockdev_ioctl_data_set_ptr(pointer, 0, urb->data);
  umockdev_ioctl_data_unref(pointer);
  Complete(client, 0, 0);
}

void FtdiChip::Hold(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool wait,
                    uint64_t untilNs, uint64_t nowNs) {
  auto* hold = new HeldReap{this, static_cast<UMockdevIoctlClient*>(g_object_ref(client)),
                            umockdev_ioctl_data_ref(arg), wait, untilNs};
  // Wakes at the earlier of the give-up time and the next packet event, at least 1 ns ahead so the
  // delay is positive.
  const uint64_t until = std::min(hold->untilNs, std::max(nextEventNs_, nowNs + 1));
  // Capped at 1 ms, so a blocking reap rechecks every millisecond and sees arrivals or unplugs
  // that set no event.
  const uint64_t delayNs = std::min<uint64_t>(until - nowNs, kEmptyReapHoldNs);
  // Rounded up to whole milliseconds, so 300 µs becomes 1 ms.
  const guint delayMs = static_cast<guint>((delayNs + kNsPerMs - 1) / kNsPerMs);
  GSource* source = g_timeout_source_new(delayMs);
  g_source_set_callback(source, reinterpret_cast<GSourceFunc>(&FtdiChip::OnHoldTimer), hold,
                        nullptr);
  // The timer is attached to the calling thread's default context, so it fires on that thread.
  GMainContext* context = g_main_context_ref_thread_default();
  g_source_attach(source, context);
  g_source_unref(source);
  g_main_context_unref(context);
}

int FtdiChip::OnHoldTimer(void* data) {
  auto* hold = static_cast<HeldReap*>(data);
  FtdiChip& chip = *hold->chip;
  const uint64_t now = ChipNowNs();
  std::unique_ptr<Urb> urb;
  bool again = false;
  bool gone = false;
  {
    std::lock_guard lock(chip.mutex_);
    chip.Advance(now);
    urb = chip.TakeDone(hold->client);
    // gone means nothing is left to deliver and the device is unplugged.
    gone = !urb && !chip.plugged_;
    // Retries until the deadline. A fresh HeldReap is armed, and this one is deleted below.
    again = !urb && !gone && now < hold->untilNs;
    if (again) chip.Hold(hold->client, hold->arg, hold->wait, hold->untilNs, now);
  }
  if (urb) {
    chip.Deliver(std::move(urb), hold->client, hold->arg);
  } else if (gone) {
    Complete(hold->client, -1, ENODEV);
  } else if (!again) {
    // A non-blocking reap that found nothing in time returns EAGAIN.
    Complete(hold->client, -1, EAGAIN);
  }
  delete hold;
  // The source fires once; each retry arms a new one.
  return G_SOURCE_REMOVE;
}

}  // namespace tolvik::usb
