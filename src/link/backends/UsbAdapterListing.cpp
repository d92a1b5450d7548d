/*
 * Lists the adapters libftdi finds under its default IDs, through a libftdi context of its own,
 * and reads each adapter's USB IDs, description and serial. An adapter whose texts cannot be read
 * is still listed, marked inaccessible, and libusb is asked whether opening it was refused for
 * access. The result is chosen in order: any readable adapter gives kFound, else any refused one
 * gives kAccessDenied, else kFailed with libftdi's last error text.
 */
#include <ftdi.h>
#include <libusb.h>

#include <memory>

#include "link/backends/HardwareDevices.h"

namespace tolvik {

namespace {
constexpr int kUsbTextBytes = 128;

struct ContextDeleter {
  void operator()(ftdi_context* context) const { ftdi_free(context); }
};
struct AdapterListDeleter {
  void operator()(ftdi_device_list* list) const { ftdi_list_free2(list); }
};

// libftdi says only that the open failed; libusb says why.
bool OpenIsDenied(libusb_device* device) {
  libusb_device_handle* handle = nullptr;
  const int result = libusb_open(device, &handle);
  if (result == 0) libusb_close(handle);
  // Only a refusal for access counts, so a busy adapter or another failure does not make the
  // listing report denied access.
  return result == LIBUSB_ERROR_ACCESS;
}
}  // namespace

AdapterListing ListUsbAdapters(std::vector<UsbAdapterInfo>& adapters, std::string& error) {
  adapters.clear();
  std::unique_ptr<ftdi_context, ContextDeleter> context(ftdi_new());
  if (!context) {
    error = "libftdi: USB cannot be initialised (libusb_init failed)";
    return AdapterListing::kFailed;
  }
  ftdi_device_list* first = nullptr;
  const int count = ftdi_usb_find_all(context.get(), &first, 0, 0);
  // Owned before the count is checked, so the list is freed on every return.
  std::unique_ptr<ftdi_device_list, AdapterListDeleter> list(first);
  if (count < 0) {
    error = std::string("libftdi: ") + ftdi_get_error_string(context.get());
    return AdapterListing::kFailed;
  }
  if (count == 0) return AdapterListing::kNoAdapters;

  bool anyReadable = false;
  bool anyDenied = false;
  for (ftdi_device_list* node = first; node; node = node->next) {
    UsbAdapterInfo info;
    libusb_device_descriptor descriptor{};
    // When the descriptor cannot be read, the IDs stay 0.
    if (libusb_get_device_descriptor(node->dev, &descriptor) == 0) {
      info.vendorId = descriptor.idVendor;
      info.productId = descriptor.idProduct;
    }
    char description[kUsbTextBytes] = {};
    char serial[kUsbTextBytes] = {};
    if (ftdi_usb_get_strings2(context.get(), node->dev, nullptr, 0, description, sizeof description,
                              serial, sizeof serial) == 0) {
      info.description = description;
      info.serial = serial;
      anyReadable = true;
    } else {
      // A failed read can leave the context's USB handle open, and the next adapter's read would
      // take it for its own.
      if (context->usb_dev) ftdi_usb_close(context.get());
      info.accessible = false;
      anyDenied = anyDenied || OpenIsDenied(node->dev);
    }
    adapters.push_back(info);
  }
  if (anyReadable) return AdapterListing::kFound;
  if (anyDenied) {
    error = "access to the USB adapters denied (see the udev rule for the dongle)";
    return AdapterListing::kAccessDenied;
  }
  // Reached when adapters exist but none could be read and none was refused for access.
  error = std::string("libftdi: ") + ftdi_get_error_string(context.get());
  return AdapterListing::kFailed;
}

}  // namespace tolvik
