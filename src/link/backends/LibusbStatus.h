#pragma once
#include "link/FtDevice.h"

namespace tolvik {

// libftdi's answer when no device is open on its context.
inline constexpr int kLibftdiNoOpenDevice = -666;

// The driver status nearest to a libusb error code (or libftdi's "no open
// device"), so that the user reads one of the driver's own texts. A device that
// has gone away maps to kFtDeviceNotFound, which makes the link open it afresh.
FtStatus FtStatusFromLibusb(int code);

}  // namespace tolvik
