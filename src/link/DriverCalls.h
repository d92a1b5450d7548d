#pragma once
#include <cstdint>
#include <string>

#include "link/FtDevice.h"

// The link's one way to the installed device. Every call other than the open
// watches for the statuses that mean the dongle is gone (unplugged, or its
// handle no longer valid): the handle is then closed and `dongleOpen` cleared,
// so that the next Start opens the dongle afresh instead of talking forever to
// a handle that leads nowhere.
namespace tolvik::driver {

bool MeansDongleGone(FtStatus status);

FtStatus Open(const std::string& serial);
FtStatus SetLatencyTimer(uint8_t milliseconds);
FtStatus Purge(uint32_t mask);
FtStatus Write(const uint8_t* data, uint32_t length, uint32_t* written);
FtStatus GetQueueStatus(uint32_t* queued);
FtStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got);
// Closes the handle; afterwards the link holds no open handle, whatever the status.
FtStatus Close();
// Waits until bytes are queued or `maxWaitMs` has passed on the active clock.
void WaitForData(uint32_t maxWaitMs);

// Whether the link holds a handle that was opened and not closed since.
bool HandleOpen();
// Closes the handle if one is held (the status is of no interest: the handle is
// given up either way) and clears `dongleOpen`.
void DropHandle();

}  // namespace tolvik::driver

namespace tolvik {

// Puts `headline` into `linkStatusText` and the text of `status` into
// `linkDetailText`: the report of every failed driver call.
void SetDriverFailure(const char* headline, FtStatus status);
// Both link texts, for failures that are not driver statuses.
void SetLinkFailure(const std::string& headline, const std::string& detail);
void ClearLinkTexts();

}  // namespace tolvik
