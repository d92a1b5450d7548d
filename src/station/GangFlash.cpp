#include "station/GangFlash.h"

#include <algorithm>
#include <iostream>
#include <set>

#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "link/backends/HardwareDevices.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"
#include "report/Terminal.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/FlashOptions.h"
#include "session/StartValues.h"
#include "sim/Simulator.h"
#include "station/BoardRecord.h"
#include "station/Station.h"

namespace tolvik {

namespace {

// The program a worker runs: this very file, even if it was replaced on the disk
// since the station started.
constexpr const char* kSelf = "/proc/self/exe";

// Options a worker is not given: the station chooses its dongle and reads its
// events. Those that take a value take the next argument unless written NAME=VALUE.
const std::set<std::string> kStationFlags = {"--all", "--json", "-q", "--quiet"};
const std::set<std::string> kStationValues = {"--serial"};

bool NamesOption(const std::string& argument, const std::set<std::string>& names) {
  const std::string name = argument.substr(0, argument.find('='));
  return names.count(name) != 0;
}

void Complain(const FlashOptions& o, const std::string& text) {
  std::cout.flush();
  if (o.json) {
    std::cout << JsonObject().Text("event", "error").Text("text", text).Str() << std::endl;
  } else {
    std::cerr << "tolvik: " << text << std::endl;
  }
}

// The adapter answers the initialisation byte as a dongle of the chosen variant.
bool AnswersAsVariantDongle(const DongleOptions& options, const std::string& serial) {
  DongleOptions probe = options;
  probe.serial = serial;
  probe.traceFile.clear();
  probe.simFlashOut.clear();
  probe.simFaults.clear();
  std::string error;
  int status = kExitOk;
  std::unique_ptr<DongleSession> session = DongleSession::Open(probe, error, status);
  if (!session) return false;
  WriteCommandStartValues(options.Variant());
  const bool answers = DetectDongle() != 0;
  CloseDongle();
  return answers;
}

// Every adapter on the bus, real or simulated, that answers as the variant's dongle.
std::vector<std::string> AllVariantDongles(const FlashOptions& o, std::string& error) {
  std::vector<std::string> candidates;
  if (o.dongle.UsesSimulator()) {
    candidates = SimulatedSerials(o.dongle.simDongles);
  } else {
    std::vector<UsbAdapterInfo> adapters;
    if (ListUsbAdapters(adapters, error) == AdapterListing::kFailed) return {};
    for (const UsbAdapterInfo& a : adapters) {
      if (a.accessible && !a.serial.empty()) candidates.push_back(a.serial);
    }
  }
  std::vector<std::string> serials;
  for (const std::string& serial : candidates) {
    if (AnswersAsVariantDongle(o.dongle, serial)) serials.push_back(serial);
  }
  return serials;
}

// A file every worker would write must name each dongle's own.
bool SharedOutputFile(const std::string& path) {
  return !path.empty() && path.find("{serial}") == std::string::npos;
}

}  // namespace

std::vector<std::string> WorkerArguments(const std::vector<std::string>& arguments,
                                         const std::string& serial) {
  std::vector<std::string> worker;
  bool inFlash = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (i > 0 && inFlash && a != "--" && NamesOption(a, kStationFlags)) continue;
    if (i > 0 && inFlash && NamesOption(a, kStationValues)) {
      if (a.find('=') == std::string::npos) ++i;  // its value follows
      continue;
    }
    if (a == "flash") inFlash = true;
    worker.push_back(a);
  }
  worker.insert(worker.end(), {"--serial", serial, "--json"});
  return worker;
}

int RunGangFlash(const FlashOptions& o, const std::vector<std::string>& arguments,
                 const TerminalTraits& terminal) {
  if (o.all && !o.dongle.serials.empty()) {
    Complain(o, "--all and --serial choose the dongles two ways; give one of them");
    return kExitUsage;
  }
  if (SharedOutputFile(o.dongle.traceFile) || SharedOutputFile(o.dongle.simFlashOut)) {
    Complain(o, "with several dongles, --trace and --sim-flash-out need {serial} in the path");
    return kExitUsage;
  }
  // Every worker appends to the one board log, and the station writes the line of
  // a worker that could not: it must take lines before any dongle is touched.
  if (const std::optional<std::string> problem = BoardLogProblem(o.logFile)) {
    Complain(o, *problem);
    return kExitUsage;
  }
  std::vector<std::string> serials = o.dongle.serials;
  std::string error;
  if (o.all) {
    serials = AllVariantDongles(o, error);
  } else if (serials.empty()) {
    serials = SimulatedSerials(o.dongle.simDongles);
  }
  std::set<std::string> distinct(serials.begin(), serials.end());
  if (distinct.size() != serials.size()) {
    Complain(o, "a dongle is named twice by --serial; each is flashed once");
    return kExitUsage;
  }
  if (serials.empty()) {
    Complain(o, error.empty() ? Format("no adapter answers as the %s dongle",
                                       o.dongle.variant == "lin" ? "LIN" : "I2C")
                              : error);
    return kExitNotConnected;
  }

  std::vector<GangWorker> workers;
  for (const std::string& serial : serials) {
    workers.push_back({serial, WorkerArguments(arguments, serial)});
  }
  StationSettings settings;
  settings.program = kSelf;
  settings.json = o.json;
  settings.look.rowsInPlace = terminal.stderrIsTerminal;
  settings.look.colour = terminal.colour;
  settings.look.quiet = o.quiet;
  settings.logFile = o.logFile;
  settings.variant = o.dongle.variant;
  settings.file = o.file;
  settings.simulated = o.dongle.UsesSimulator();
  return RunStation(workers, settings, std::cout, std::cerr);
}

}  // namespace tolvik
