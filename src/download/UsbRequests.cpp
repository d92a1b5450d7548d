/*
 * Gates each download request on the USB port choice: both senders check the port first, show a
 * box and return 0 without sending otherwise.
 */
#include "download/UsbRequests.h"

#include "download/DownloadTexts.h"
#include "link/Transport.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {
bool UsbPortChosen() {
  if (projectState.commPort == kCommPortUsb) return true;
  ShowMessageBox(kTextNoCommunicationPort);
  return false;
}

int SendI2cRequest(uint32_t length, const uint8_t* data) {
  return UsbPortChosen() ? SendAndAwaitAck(length, data) : 0;
}

int SendLinRequest(uint32_t length, const uint8_t* data) {
  return UsbPortChosen() ? SendLinAndAwaitAck(length, data) : 0;
}

}  // namespace tolvik
