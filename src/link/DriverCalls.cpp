/*
 * Routes every driver call of the link to the one installed FtDevice and tracks whether a handle
 * was opened on it. With no device installed, each call reports kFtDeviceNotFound. Every call
 * except Open and Close passes its status through Watch, which drops the handle and clears
 * dongleOpen when the status means the dongle is gone. The helpers at the end fill the project's
 * link texts for failure reports.
 */
#include "link/DriverCalls.h"

#include "link/LateAnswer.h"
#include "link/Transport.h"
#include "platform/Clock.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
FtDevice* installedDevice = nullptr;
bool handleOpen = false;

// A status from any call but the open: a lost dongle gives up its handle.
FtStatus Watch(FtStatus status) {
  // Close is not watched, so the Close inside DropHandle cannot lead back here.
  if (driver::MeansDongleGone(status)) driver::DropHandle();
  return status;
}
}  // namespace

void SetDongleDevice(FtDevice* device) {
  installedDevice = device;
  // A new device starts with no open handle; the previous device is not closed here.
  handleOpen = false;
  // What the device before owed is no answer this one will send.
  ForgetUnreadAnswer();
}

FtDevice* DongleDevice() { return installedDevice; }

namespace driver {

bool MeansDongleGone(FtStatus status) {
  return status == kFtInvalidHandle || status == kFtDeviceNotFound || status == kFtDeviceNotOpened;
}

// With no device installed every call fails as a driver that finds no device.
FtStatus Open(const std::string& serial) {
  if (!installedDevice) return kFtDeviceNotFound;
  const FtStatus status = installedDevice->OpenBySerial(serial);
  if (status == kFtOk) handleOpen = true;
  return status;
}

FtStatus SetLatencyTimer(uint8_t milliseconds) {
  if (!installedDevice) return Watch(kFtDeviceNotFound);
  return Watch(installedDevice->SetLatencyTimer(milliseconds));
}

FtStatus Purge(uint32_t mask) {
  if (!installedDevice) return Watch(kFtDeviceNotFound);
  return Watch(installedDevice->Purge(mask));
}

FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written) {
  if (!installedDevice) return Watch(kFtDeviceNotFound);
  return Watch(installedDevice->Write(data, length, written));
}

// The out-value is zeroed before the device check, so a caller sees 0 after any failure, never an
// earlier count.
FtStatus GetQueueStatus(uint32_t* queued) {
  *queued = 0;
  if (!installedDevice) return Watch(kFtDeviceNotFound);
  return Watch(installedDevice->GetQueueStatus(queued));
}

FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got) {
  *got = 0;
  if (!installedDevice) return Watch(kFtDeviceNotFound);
  return Watch(installedDevice->Read(buffer, length, got));
}

FtStatus Close() {
  // The flag is cleared before the device check, so it is false after any Close, even one that
  // fails.
  handleOpen = false;
  if (!installedDevice) return kFtDeviceNotFound;
  return installedDevice->Close();
}

void WaitForData(uint32_t maxWaitMs) {
  if (installedDevice) {
    installedDevice->WaitForData(maxWaitMs);
  } else {
    ActiveClock().SleepMs(maxWaitMs);
  }
}

bool HandleOpen() { return handleOpen; }

void DropHandle() {
  // The guard keeps a dongle that vanished before any open from calling Close on a handle that was
  // never opened.
  if (handleOpen) Close();
  projectState.dongleOpen = 0;
}

}  // namespace driver

void SetDriverFailure(const char* headline, FtStatus status) {
  projectState.linkStatusText = headline;
  FtStatusText(projectState.linkDetailText, status);
}

void SetLinkFailure(const std::string& headline, const std::string& detail) {
  projectState.linkStatusText = headline;
  projectState.linkDetailText = detail;
}

void ClearLinkTexts() {
  projectState.linkStatusText.clear();
  projectState.linkDetailText.clear();
}

}  // namespace tolvik
