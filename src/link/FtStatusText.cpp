#include <array>

#include "link/Transport.h"
#include "platform/Format.h"

namespace tolvik {

namespace {
// Message texts of the driver statuses 0 to 17, in status order.
constexpr std::array<const char*, 18> kStatusTexts = {
    "Command successful",
    "Invalid Handle",
    "Device not found",
    "Device not opened",
    "IO Error",
    "Insufficient Resources",
    "Invalid Parameter",
    "Invalid Baudrate",
    "Device not opened for Erase",
    "Device not opened for Write",
    "Failed write to Device",
    "EEPROM Read failed",
    "EEPROM Write failed",
    "EEPROM Erase failed",
    "EEPROM not present",
    "EEPROM not programmed",
    "Invalid Arguments",
    "Not supported",
};
}  // namespace

void FtStatusText(std::string& out, uint32_t status) {
  if (status < kStatusTexts.size()) {
    out = kStatusTexts[status];
  } else {
    // Printed as the driver's signed error number, as every other error text.
    out = Format("Error Number %d", static_cast<int>(status));
  }
}

}  // namespace tolvik
