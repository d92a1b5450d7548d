#pragma once
#include <QObject>
#include <functional>

#include "platform/TerminateRequest.h"

class QSocketNotifier;

namespace tolvik {

// SIGTERM (a logout, a shutdown, `kill`) closes the desktop program as Exit does:
// `onTerminate` runs on the event loop, so a close that arrives while a command
// waits for the dongle is put off until the command ends. A second SIGTERM ends
// the process at once. While one lives it owns the SIGTERM handler. On Windows
// the window messages of a logout or shutdown close the program through Qt.
class TerminateSignal final : public QObject {
 public:
  explicit TerminateSignal(std::function<void()> onTerminate);
  ~TerminateSignal() override;
  TerminateSignal(const TerminateSignal&) = delete;
  TerminateSignal& operator=(const TerminateSignal&) = delete;

 private:
  std::function<void()> onTerminate_;
  TerminateRequest request_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tolvik
