#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace tolvik::usb {

// Bytes the serial side hands to the chip, whole in its receive buffer at `atNs`.
struct SerialArrival {
  uint64_t atNs = 0;
  std::vector<uint8_t> bytes;
};

// What sits on the chip's serial lines: each OUT transfer goes there as it arrives.
class SerialSide {
 public:
  virtual ~SerialSide() = default;
  virtual std::optional<SerialArrival> FromHost(const uint8_t* data, size_t length,
                                                uint64_t nowNs) = 0;
};

// How the chip shows itself on the bus.
struct ChipIdentity {
  uint16_t productId = 0x6001;
  std::string serial = "90477967";
  std::string manufacturer = "FTDI";
  std::string product = "FT232R USB UART";
};

// A fault of the USB side, striking at the OUT transfer `atOutTransfer` (from 1).
enum class UsbFaultKind {
  kUnplug,    // that submit and every call after it fail with ENODEV
  kHang,      // from then on no IN transfer ever completes
  kStallIn,   // the IN endpoint halts: IN transfers end with -EPIPE
  kStallOut,  // the OUT endpoint halts, that transfer included
};
struct UsbFault {
  UsbFaultKind kind;
  uint32_t atOutTransfer;
};

// What the host asked of the chip, for the tests to compare with a real driver's habits.
struct UsbCounts {
  uint32_t outTransfers = 0;
  uint32_t inTransfers = 0;          // IN transfers that completed normally
  uint32_t inTransfersWithData = 0;  // of those, how many carried bytes
  uint32_t controlTransfers = 0;
  uint32_t reaps = 0;
};

struct ControlRequest {
  uint8_t requestType;
  uint8_t request;
  uint16_t value;
  uint16_t index;
  uint16_t length;
};

// An FT232R-class FTDI chip behind a usbdevfs node of a umockdev testbed. It answers
// the ioctls libusb sends: capabilities, interface claims, the kernel driver's
// detach and reattach, control transfers (the FTDI vendor requests and the standard
// descriptors) and bulk URBs. Each IN packet of 64 bytes begins with the two
// modem-status bytes and carries at most 62 bytes; a full packet goes as soon as 62
// bytes wait, anything less (possibly nothing) when the latency timer runs out, and
// a short packet ends the transfer.
//
// The handlers run on umockdev's worker thread; the tests read the chip from their
// own. The chip's lock is never held across a call back to umockdev.
class FtdiChip {
 public:
  FtdiChip(ChipIdentity identity, SerialSide& serial);
  ~FtdiChip();
  FtdiChip(const FtdiChip&) = delete;
  FtdiChip& operator=(const FtdiChip&) = delete;

  const ChipIdentity& Identity() const { return identity_; }
  UMockdevIoctlBase* Handler() const { return handler_; }
  // Device, configuration, interface and endpoint descriptors, as sysfs shows them.
  std::vector<uint8_t> Descriptors() const;

  void PlanFault(UsbFault fault);
  void UnplugNow();
  UsbCounts Counts() const;
  std::vector<ControlRequest> ControlRequests() const;
  uint8_t LatencyTimerMs() const;
  // Whether the kernel's serial driver holds the interface (it does at plug-in).
  bool KernelDriverBound() const;
  // Bytes that reached the chip from the serial side and were not yet sent or purged.
  size_t BufferedBytes() const;

  // umockdev's entry point, on its worker thread.
  bool HandleIoctl(UMockdevIoctlClient* client);

 private:
  struct Urb;
  struct HeldReap;

  bool OnSubmit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  bool OnReap(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool wait);
  bool OnDiscard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  bool OnControlIoctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  bool OnInterfaceIoctl(UMockdevIoctlClient* client, unsigned long request, UMockdevIoctlData* arg);
  void WatchClient(UMockdevIoctlClient* client);
  static void OnClientClosed(UMockdevIoctlClient* client, void* property, void* self);

  // A control request; `data` holds the OUT data or receives the IN data. Returns the
  // bytes of the data stage, or a negative errno (-EPIPE: the chip stalls it).
  int Control(const ControlRequest& setup, uint8_t* data);
  int StandardRequest(const ControlRequest& setup, uint8_t* data);
  int VendorRequest(const ControlRequest& setup, uint8_t* data);

  // Moves time on to `nowNs`: packets go out, IN URBs complete. Lock held.
  void Advance(uint64_t nowNs);
  bool AdvanceHead(Urb& urb, uint64_t nowNs);
  void SendPacket(Urb& urb, uint64_t atNs);
  size_t AvailableAt(uint64_t atNs) const;
  uint64_t TimeOfByte(size_t index) const;
  void Finish(std::unique_ptr<Urb> urb, int status, uint64_t atNs);
  void DropArrived(uint64_t nowNs);
  void Unplug();  // lock held
  std::unique_ptr<Urb> TakeDone(UMockdevIoctlClient* client);
  void Deliver(std::unique_ptr<Urb> urb, UMockdevIoctlClient* client, UMockdevIoctlData* arg);
  void Hold(UMockdevIoctlClient* client, UMockdevIoctlData* arg, bool wait, uint64_t untilNs,
            uint64_t nowNs);
  static int OnHoldTimer(void* hold);

  const ChipIdentity identity_;
  SerialSide& serial_;
  UMockdevIoctlBase* handler_;

  mutable std::mutex mutex_;
  std::vector<UsbFault> faults_;
  bool plugged_ = true;
  bool hung_ = false;
  bool stallIn_ = false;
  bool stallOut_ = false;
  bool driverBound_ = true;
  UMockdevIoctlClient* claimedBy_ = nullptr;
  uint8_t latencyMs_ = 16;
  uint64_t lastPacketNs_ = 0;
  std::deque<SerialArrival> fifo_;
  std::deque<std::unique_ptr<Urb>> pendingIn_;
  std::deque<std::unique_ptr<Urb>> done_;
  std::set<UMockdevIoctlClient*> watched_;
  uint64_t nextEventNs_ = UINT64_MAX;
  UsbCounts counts_;
  std::vector<ControlRequest> controls_;
};

// Monotonic time in nanoseconds, the chip's clock.
uint64_t ChipNowNs();

}  // namespace tolvik::usb
