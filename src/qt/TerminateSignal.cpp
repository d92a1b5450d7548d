/*
 * Brings a SIGTERM request onto the Qt event loop. A socket notifier watches the request's wake
 * descriptor; when it becomes readable, the notifier drains it and calls onTerminate_.
 */
#include "qt/TerminateSignal.h"

#include <QSocketNotifier>

namespace tolvik {

TerminateSignal::TerminateSignal(std::function<void()> onTerminate)
    : onTerminate_(std::move(onTerminate)) {
  if (request_.WakeFd() < 0) return;
  notifier_ = new QSocketNotifier(request_.WakeFd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    request_.Drain();
    onTerminate_();
  });
}

TerminateSignal::~TerminateSignal() { delete notifier_; }

}  // namespace tolvik
