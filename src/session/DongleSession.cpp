/*
 * Builds the chain of devices one run talks to and makes it the link's dongle while the session
 * lives. Open picks the simulator, set up from the options by OpenSimulator, or a hardware device.
 * It wraps that device in a trace device when a trace file is named, then wraps the outermost one
 * in a request counter, which becomes the link's device. The device, serial, answer time limit and
 * active clock are process-wide link state, so the destructor puts each one back. After the
 * command, Finish or its two halves save the simulated flash and report the modeled time.
 */
#include "session/DongleSession.h"

#include <algorithm>
#include <cmath>

#include "link/Transport.h"
#include "link/backends/HardwareDevices.h"
#include "platform/Format.h"
#include "session/ExitStatus.h"

namespace tolvik {

namespace {

SimDongleKind DongleKindNamed(const std::string& name) {
  if (name == "i2c") return SimDongleKind::kI2c;
  if (name == "lin") return SimDongleKind::kLin;
  if (name == "faulty") return SimDongleKind::kFaulty;
  if (name == "garbage") return SimDongleKind::kGarbage;
  return SimDongleKind::kOwnVariant;
}

}  // namespace

std::unique_ptr<DongleSession> DongleSession::Open(const DongleOptions& options, std::string& error,
                                                   int& exitStatus) {
  // Any early return below destroys the session. Its destructor then restores the link's defaults
  // and removes a virtual clock that OpenSimulator may have installed.
  std::unique_ptr<DongleSession> session(new DongleSession(options));
  FtDevice* device = nullptr;
  if (options.UsesSimulator()) {
    // A fault plan or flash file that cannot be used is a mistake on the command line.
    if (!session->OpenSimulator(error)) {
      exitStatus = kExitUsage;
      return nullptr;
    }
    device = session->simulator_.get();
  } else {
    session->hardware_ = MakeHardwareDevice(options.backend, error);
    if (!session->hardware_) {
      exitStatus = kExitNotConnected;
      return nullptr;
    }
    device = session->hardware_.get();
  }
  // The trace sits between the counter and the device, so it sees every request the counter
  // forwards. PathForDongle makes the file name depend on the serial number.
  if (!options.traceFile.empty()) {
    session->trace_ =
        TraceDevice::Create(*device, PathForDongle(options.traceFile, options.serial), error);
    if (!session->trace_) {
      exitStatus = kExitUsage;
      return nullptr;
    }
    device = session->trace_.get();
  }
  session->counter_ = std::make_unique<RequestCounter>(*device);
  SetDongleDevice(session->counter_.get());
  SetDongleSerial(options.serial);
  if (options.timeoutSeconds) {
    // Seconds become whole milliseconds, rounded: 2.5 gives 2500.
    SetAnswerTimeoutMs(static_cast<uint32_t>(std::lround(*options.timeoutSeconds * 1000.0)));
  }
  return session;
}

int DongleSession::OpenSimulator(std::string& error) {
  SimConfig config;
  // Variant 0 gives the I2C simulator and any other variant the LIN one. Any CPU name but "5510"
  // gives the 5512, and an unknown dongle kind falls back to kOwnVariant.
  config.variant = options_.Variant() == 0 ? SimVariant::kI2c : SimVariant::kLin;
  config.cpu = options_.simCpu == "5510" ? SimCpu::k5510 : SimCpu::k5512;
  config.dongleKind = DongleKindNamed(options_.simDongle);
  if (options_.simIdentity) config.identityText = *options_.simIdentity;
  // The dongle simulated is the one of the bus the serial number names; any other
  // serial number finds no dongle.
  const std::vector<std::string> bus = SimulatedSerials(options_.simDongles);
  const bool onBus = std::find(bus.begin(), bus.end(), options_.serial) != bus.end();
  // A serial on the bus is simulated as itself. Otherwise the first serial of the bus is
  // simulated, so the link's open with the requested serial finds nothing.
  config.serial = onBus ? options_.serial : bus.front();
  config.boards = options_.simBoards;
  if (!options_.simFaults.empty() &&
      !ParseFaultPlan(options_.simFaults, options_.serial, bus, config.faults, error)) {
    error = "--sim-fault: " + error;
    return 0;
  }
  if (!options_.simFlashIn.empty() &&
      !LoadFlashFile(PathForDongle(options_.simFlashIn, options_.serial), config.variant,
                     config.cpu, config.initialFlash, error)) {
    error = "--sim-flash-in: " + error;
    return 0;
  }
  config.realtime = options_.simRealtime;
  if (!config.realtime) {
    // A whole download then takes no real time; the modeled time still adds up.
    SetActiveClock(&virtualClock_);
    // Recorded so that the destructor uninstalls only a clock this session installed.
    virtualClockInstalled_ = true;
    config.clock = &virtualClock_;
  }
  simulator_ = std::make_unique<SimulatedDongle>(std::move(config));
  return 1;
}

int DongleSession::Finish(std::ostream& out, std::string& error) {
  // The flash is saved before the time is printed, so the time line stays last. The time is
  // printed even when the save failed, and the save's result is what Finish returns.
  const int saved = SaveSimulatedFlash(error);
  if (const std::optional<double> seconds = ModeledSecondsToShow()) {
    out << Format("modeled time: %.2f s", *seconds) << std::endl;
  }
  return saved;
}

int DongleSession::SaveSimulatedFlash(std::string& error, std::optional<uint32_t> board) {
  constexpr const char* kBoardPlaceholder = "{board}";
  std::string path = PathForDongle(options_.simFlashOut, options_.serial);
  const size_t at = path.find(kBoardPlaceholder);
  if (at != std::string::npos) {
    // A "{board}" path with no board is the closing save, which writes nothing. With board 3,
    // "out-{board}.hex" becomes "out-3.hex"; only the first placeholder is replaced.
    if (!board) return 1;
    path.replace(at, std::string(kBoardPlaceholder).size(), std::to_string(*board));
  }
  // Without the simulator or --sim-flash-out there is nothing to save, and that counts as success.
  if (simulator_ && !options_.simFlashOut.empty() &&
      !SaveFlashFile(path, simulator_->Flash(), error)) {
    error = "--sim-flash-out: " + error;
    return 0;
  }
  return 1;
}

int DongleSession::TraceComplete(std::string& error) {
  if (trace_ && !trace_->Complete(error)) {
    error = "--trace: " + error;
    return 0;
  }
  return 1;
}

std::string DongleSession::FaultsNeverFired() const {
  if (!simulator_) return {};
  std::string list;
  for (const SimFault& fault : simulator_->FaultsNotStruck()) {
    // Joined by commas with none leading, so two faults give "A,B".
    list += (list.empty() ? "" : ",") + FaultText(fault);
  }
  if (list.empty()) return {};
  return Format("--sim-fault %s never fired: the run wrote %u requests", list.c_str(),
                simulator_->RequestCount());
}

std::optional<double> DongleSession::ModeledSecondsToShow() const {
  if (!simulator_ || !options_.simTime) return std::nullopt;
  return simulator_->ModeledSeconds();
}

DongleSession::~DongleSession() {
  // The link's globals go back first, so nothing reaches the counter once it is gone. The wrappers
  // are then destroyed outermost first, each before the device it refers to. The clock is
  // uninstalled only after the simulator that used it is gone.
  SetDongleDevice(nullptr);
  SetDongleSerial(kDongleSerial);
  SetAnswerTimeoutMs(kDefaultAnswerTimeoutMs);
  counter_.reset();
  trace_.reset();
  simulator_.reset();
  hardware_.reset();
  if (virtualClockInstalled_) SetActiveClock(nullptr);
}

}  // namespace tolvik
