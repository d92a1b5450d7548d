#include "station/GangFlash.h"

#include <algorithm>
#include <iostream>
#include <set>

#include "image/FirmwareSnapshot.h"
#include "image/LoadedFiles.h"
#include "link/DongleDetection.h"
#include "link/Transport.h"
#include "link/backends/HardwareDevices.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"
#include "platform/PrivateFile.h"
#include "platform/ProgramDirectory.h"
#include "report/ConsoleView.h"
#include "report/Terminal.h"
#include "session/DongleSearch.h"
#include "session/DongleSession.h"
#include "session/ExitStatus.h"
#include "session/FirmwareArguments.h"
#include "session/FlashOptions.h"
#include "session/FlashRun.h"
#include "session/StartValues.h"
#include "sim/Simulator.h"
#include "station/BoardRecord.h"
#include "station/Station.h"

namespace tolvik {

namespace {

// Options a worker is not given: the station chooses its dongle and reads its
// events. Those that take a value take the next argument unless written NAME=VALUE.
const std::set<std::string> kStationFlags = {"--all", "--json", "-q", "--quiet"};
// The station alone takes the boards' values: its workers never open the counter
// or list.
const std::set<std::string> kStationValues = {"--serial", "--stamp-counter", "--stamp-list"};

bool NamesOption(const std::string& argument, const std::set<std::string>& names) {
  const std::string name = argument.substr(0, argument.find('='));
  return names.count(name) != 0;
}

void Complain(const FlashOptions& o, const std::string& text) {
  std::cout.flush();
  if (o.json) {
    std::cout << JsonObject().Text("event", "error").Text("text", text).Str() << std::endl;
  } else {
    std::cerr << MessageBoxLines(text) << std::flush;
  }
}

// Every adapter on the bus, real or simulated, that answers as the variant's dongle.
std::vector<std::string> AllVariantDongles(const FlashOptions& o, std::string& error) {
  const std::vector<std::string> candidates = o.dongle.UsesSimulator()
                                                  ? SimulatedSerials(o.dongle.simDongles)
                                                  : AccessibleAdapterSerials(error);
  return VariantDongles(o.dongle, candidates);
}

bool UsesStandardInput(const FlashOptions& o) {
  for (const FirmwarePart& file : o.files) {
    if (file.path == kStandardInputPath) return true;
  }
  return false;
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

namespace {

// What the workers would each find wrong, found once here before any dongle is
// looked for: the options, FILE and --base, and the file's content. Said once;
// returns the status to end with, or 0 when all is well.
int RefusedCommandLine(const FlashOptions& o) {
  if (const std::string conflict = o.dongle.Conflict(); !conflict.empty()) {
    Complain(o, conflict);
    return kExitUsage;
  }
  if (const auto mismatch = BaseOptionsMismatch(o.files)) {
    Complain(o, *mismatch);
    return kExitUsage;
  }
  WriteCommandStartValues(o.dongle.Variant());
  const FileCheckOutput output{
      [&o](const std::string& cp1252) {
        if (o.json) {
          std::cout
              << JsonObject().Text("event", "message").Text("text", Cp1252ToUtf8(cp1252)).Str()
              << std::endl;
        } else {
          Complain(o, Cp1252ToUtf8(cp1252));
        }
      },
      [&o](const std::string& utf8) { Complain(o, utf8); }};
  if (!CheckFlashFile(o, output)) return kExitUsage;
  return kExitOk;
}

// The simulator's options (fault plan, flash files) as each simulated dongle's
// worker would take them.
int RefusedSimulatorOptions(const FlashOptions& o, const std::vector<std::string>& serials) {
  if (!o.dongle.UsesSimulator()) return kExitOk;
  for (const std::string& serial : serials) {
    DongleOptions one = o.dongle;
    one.serial = serial;
    one.traceFile.clear();  // written by the worker alone
    std::string error;
    int status = kExitOk;
    if (!DongleSession::Open(one, error, status)) {
      Complain(o, error);
      return status;
    }
  }
  return kExitOk;
}

}  // namespace

int RunGangFlash(const FlashOptions& o, const std::vector<std::string>& arguments,
                 const TerminalTraits& terminal) {
  if (const int refused = RefusedCommandLine(o); refused != kExitOk) return refused;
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

  if (const int refused = RefusedSimulatorOptions(o, serials); refused != kExitOk) return refused;

  // Standard input was read once, here; every worker gets the same bytes from a
  // private copy, removed when the station ends.
  std::optional<PrivateFile> standardInputCopy;
  if (const std::string* bytes = StandardInputFirmware(); bytes && UsesStandardInput(o)) {
    std::string problem;
    standardInputCopy.emplace(*bytes, problem);
    if (standardInputCopy->Path().empty()) {
      Complain(o, "standard input cannot be handed to the workers: " + problem);
      return kExitFailed;
    }
  }
  std::vector<GangWorker> workers;
  for (const std::string& serial : serials) {
    workers.push_back({serial, WorkerArguments(arguments, serial)});
    if (o.stamp.place) workers.back().arguments.push_back(kStampFromStationOption);
    if (standardInputCopy) {
      workers.back().arguments.insert(workers.back().arguments.end(),
                                      {kStandardInputCopyOption, standardInputCopy->Path()});
    }
  }
  StationSettings settings;
  // The program a worker runs: this very file, even if it was replaced on the disk
  // since the station started.
  settings.program = RunningProgramPath();
  settings.json = o.json;
  // Rows redrawn in place take cursor movements, which a dumb terminal lacks.
  settings.look.rowsInPlace = terminal.MovesCursor();
  settings.look.columns = terminal.columns;
  settings.look.lines = terminal.lines;
  settings.look.colour = terminal.colour;
  settings.look.quiet = o.quiet;
  settings.logFile = o.logFile;
  settings.variant = o.dongle.variant;
  settings.files = FirmwarePaths(o.files);
  settings.simulated = o.dongle.UsesSimulator();
  settings.stampSource = o.stamp.source;
  settings.stampPlace = o.stamp.place;
  return RunStation(workers, settings, std::cout, std::cerr);
}

}  // namespace tolvik
