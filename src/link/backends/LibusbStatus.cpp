/*
 * Turns a libusb error code, or libftdi's "no open device" value, into the nearest FtStatus with
 * one switch; any code not listed becomes kFtIoError.
 */
#include "link/backends/LibusbStatus.h"

#include <libusb.h>

namespace tolvik {

FtStatus FtStatusFromLibusb(int code) {
  switch (code) {
    case LIBUSB_SUCCESS:
      return kFtOk;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
      return kFtDeviceNotFound;
    // Access, busy and libftdi's answer all mean the device exists but cannot be taken now.
    case LIBUSB_ERROR_ACCESS:
    case LIBUSB_ERROR_BUSY:
    case kLibftdiNoOpenDevice:
      return kFtDeviceNotOpened;
    case LIBUSB_ERROR_INVALID_PARAM:
      return kFtInvalidParameter;
    case LIBUSB_ERROR_NO_MEM:
      return kFtInsufficientResources;
    case LIBUSB_ERROR_NOT_SUPPORTED:
      return kFtNotSupported;
    default:  // I/O, time-out, overflow, pipe, interrupted, other
      return kFtIoError;
  }
}

}  // namespace tolvik
