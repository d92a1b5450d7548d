#pragma once
#include <cstdint>

namespace tolvik {

// The port choice `commPort` that means USB.
inline constexpr uint8_t kCommPortUsb = 1;

// Every request of a download goes out only over the USB port. With any other port
// choice this shows the box "No Communication Port" and yields false: the request
// counts as failed.
bool UsbPortChosen();

// One request and its one-byte answer, behind the port check; 1 when acknowledged.
int SendI2cRequest(uint32_t length, const uint8_t* data);
int SendLinRequest(uint32_t length, const uint8_t* data);

}  // namespace tolvik
