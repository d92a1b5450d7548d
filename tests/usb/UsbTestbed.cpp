/*
 * Builds a umockdev testbed and plugs emulated FTDI adapters into it. Plug first attaches the
 * chip's ioctl handler to a new node, then adds a udev and sysfs record for that node, built from
 * the chip's identity and descriptor bytes. Device numbers count up from nextDevice_, so each Plug
 * gets its own node on bus 1.
 */
#include "usb/UsbTestbed.h"

#include <umockdev.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tolvik::usb {

namespace {

// Lowercase hex, two digits per byte, no separators: {0x12, 0x01} gives "1201".
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char pair[3];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out += pair;
  }
  return out;
}

// Formats up to two strings into one record line, cut at 511 characters by snprintf; `b` is passed
// even to formats with a single %s, where it is ignored.
std::string Line(const char* format, const std::string& a, const std::string& b = {}) {
  char text[512];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

}  // namespace

// Matches the library anywhere in a colon-separated list, with or without its ".0" suffix.
bool UnderUmockdevPreload() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload && std::strstr(preload, "libumockdev-preload.so");
}

// The root directory's name is copied into root_ before the GLib string is freed.
UsbTestbed::UsbTestbed() : testbed_(umockdev_testbed_new()) {
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  root_ = root;
  g_free(root);
}

UsbTestbed::~UsbTestbed() { g_object_unref(testbed_); }

std::string UsbTestbed::Plug(FtdiChip& chip) {
  // The first Plug takes device 2: node /dev/bus/usb/001/002, port "1", devnum "2".
  const int device = nextDevice_++;
  char number[8];
  std::snprintf(number, sizeof number, "%03d", device);
  const std::string node = std::string("/dev/bus/usb/001/") + number;
  GError* error = nullptr;
  // The handler first, so the node answers from the moment it appears.
  if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), chip.Handler(), &error)) {
    // The message is copied out before g_clear_error frees the GError.
    const std::string message = error ? error->message : "attach_ioctl failed";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  const ChipIdentity& id = chip.Identity();
  char pid[8];
  // Four lowercase hex digits, used alike in PRODUCT, ID_MODEL_ID and idProduct.
  std::snprintf(pid, sizeof pid, "%04x", id.productId);
  const std::string port = std::to_string(device - 1);
  const std::string devnum = std::to_string(device);
  std::string text;
  // umockdev's record lines: P the sysfs path, N the device node, E a udev property, A a sysfs
  // attribute, H a binary attribute in hex.
  text += Line("P: /devices/pci0000:00/0000:00:14.0/usb1/1-%s\n", port);
  text += Line("N: bus/usb/001/%s\n", number);
  text += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: BUSNUM=001\n";
  text += Line("E: DEVNUM=%s\n", number);
  text += Line("E: DEVNAME=%s\n", node);
  text += Line("E: PRODUCT=403/%s/600\n", pid);
  text += Line("E: ID_VENDOR_ID=0403\nE: ID_MODEL_ID=%s\n", pid);
  text += Line("E: ID_SERIAL_SHORT=%s\n", id.serial);
  text += "E: MAJOR=189\n";
  text += Line("E: MINOR=%s\n", devnum);
  // The escaped \n makes each attribute's value end in a newline, as a sysfs file's does.
  text += "A: busnum=1\\n\n";
  text += Line("A: devnum=%s\\n\n", devnum);
  text += "A: speed=12\\n\nA: idVendor=0403\\n\n";
  text += Line("A: idProduct=%s\\n\n", pid);
  text += "A: bcdDevice=0600\\n\nA: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\n";
  text += "A: bMaxPacketSize0=8\\n\n";
  text += Line("A: serial=%s\\n\n", id.serial);
  text += Line("A: manufacturer=%s\\n\n", id.manufacturer);
  text += Line("A: product=%s\\n\n", id.product);
  text += "H: descriptors=" + Hex(chip.Descriptors()) + "\n";
  if (!umockdev_testbed_add_from_string(testbed_, text.c_str(), &error)) {
    const std::string message = error ? error->message : "add_from_string failed";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  return node;
}

// Nodes are absolute paths, so appending one to the root gives its file inside the testbed.
std::string UsbTestbed::NodeFile(const std::string& node) const { return root_ + node; }

}  // namespace tolvik::usb
