#pragma once
#include <string>

#include "usb/FtdiChip.h"

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace tolvik::usb {

// A umockdev testbed: sysfs, udev and /dev/bus/usb as libusb sees them in a process
// under the umockdev preload (this one and the programs it starts). Adapters are
// plugged in on bus 1 from device 2 on, each with an emulated chip answering its node.
class UsbTestbed {
 public:
  UsbTestbed();
  // Removes the testbed's directory; the chips must be gone or idle by then.
  ~UsbTestbed();
  UsbTestbed(const UsbTestbed&) = delete;
  UsbTestbed& operator=(const UsbTestbed&) = delete;

  // Plugs in the adapter `chip` plays; returns its node, /dev/bus/usb/001/NNN.
  std::string Plug(FtdiChip& chip);
  // The file behind a node inside the testbed, whose mode rules who may open it.
  std::string NodeFile(const std::string& node) const;
  const std::string& RootDir() const { return root_; }

 private:
  UMockdevTestbed* testbed_;
  std::string root_;
  int nextDevice_ = 2;
};

// Whether this process runs under the umockdev preload. Read from LD_PRELOAD: the
// library's own answer is cached from its first call.
bool UnderUmockdevPreload();

}  // namespace tolvik::usb
