#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "link/FtDevice.h"
#include "link/RequestCounter.h"
#include "link/TraceDevice.h"
#include "platform/Clock.h"
#include "session/DongleOptions.h"
#include "sim/Simulator.h"

namespace tolvik {

// The dongle a front end talks to for one run, as the dongle options describe it:
// a real one through libftdi or the vendor library, or the simulator (on a virtual
// clock unless --sim-realtime), optionally traced to a file. While the session
// lives its device is the link's dongle and its serial number and answer time
// limit are the link's; everything is put back when it ends. Every request to the
// device is counted.
class DongleSession {
 public:
  // nullptr when the options cannot be carried out; `error` says why and
  // `exitStatus` is what the command should end with.
  static std::unique_ptr<DongleSession> Open(const DongleOptions& options, std::string& error,
                                             int& exitStatus);
  ~DongleSession();
  DongleSession(const DongleSession&) = delete;
  DongleSession& operator=(const DongleSession&) = delete;

  // The simulated dongle, or nullptr for real hardware.
  SimulatedDongle* Simulator() { return simulator_.get(); }

  // The requests written to the dongle so far.
  const RequestCounter& Requests() const { return *counter_; }

  // After the command (also after a failure): writes the simulated flash where
  // --sim-flash-out asks and prints "modeled time: ..." for --sim-time, as the
  // last line. Returns 0 with `error` set when the flash file cannot be written.
  int Finish(std::ostream& out, std::string& error);
  // The two halves of Finish, for a front end that shows the time its own way:
  // the flash file, and the simulator's modelled time when --sim-time asks for it.
  // With --repeat, a path holding "{board}" gets each board's flash as it is left
  // after its download (`board` from 1); the closing save then leaves it alone.
  int SaveSimulatedFlash(std::string& error, std::optional<uint32_t> board = std::nullopt);
  // 0 with `error` set when --trace could not write every line.
  int TraceComplete(std::string& error);
  // The --sim-fault faults that never struck, as "KIND@N", with the requests the
  // run wrote; empty without the simulator or when every fault struck.
  std::string FaultsNeverFired() const;
  std::optional<double> ModeledSecondsToShow() const;

 private:
  explicit DongleSession(const DongleOptions& options) : options_(options) {}
  int OpenSimulator(std::string& error);

  DongleOptions options_;
  VirtualClock virtualClock_;
  bool virtualClockInstalled_ = false;
  std::unique_ptr<SimulatedDongle> simulator_;
  std::unique_ptr<FtDevice> hardware_;
  std::unique_ptr<TraceDevice> trace_;
  std::unique_ptr<RequestCounter> counter_;
};

}  // namespace tolvik
