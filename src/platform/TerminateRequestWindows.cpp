// Windows has no SIGTERM: a logout or shutdown reaches a desktop program as window
// messages, which Qt turns into closes. Nothing to watch here.
#include "platform/TerminateRequest.h"

namespace tolvik {

TerminateRequest::TerminateRequest() = default;
TerminateRequest::~TerminateRequest() = default;
int TerminateRequest::WakeFd() const { return -1; }
void TerminateRequest::Drain() {}

}  // namespace tolvik
