// `tolvik plan FILE`: what a download of FILE would send and how long it would take,
// before any dongle is touched.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "image/LoadedFiles.h"
#include "plan/DownloadPlan.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"
#include "platform/VisibleText.h"
#include "report/ConsoleView.h"
#include "session/DongleOptions.h"
#include "session/FileLoad.h"
#include "session/FirmwareArguments.h"
#include "session/FlashFlags.h"
#include "session/StampOptions.h"
#include "session/StartValues.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr double kSecondsPerMs = 0.001;

// `cpu` defaults to 5512 and only matters for LIN. `shownStamp` is filled by ShowStamp in ShowPlan
// and read by both printers.
struct PlanOptions {
  FirmwareArguments firmware;
  std::vector<FirmwarePart> files;
  std::string variant = "i2c";
  EnvironmentDefault variantFromEnvironment;
  FlashFlags flags;
  std::string cpu = "5512";
  bool json = false;
  StampOptions stampOptions;
  SettledStamp stamp;
  ShownStamp shownStamp;
};

// Message boxes of the load: on stderr as "tolvik: TEXT", or as JSON events.
void ShowBox(const PlanOptions& o, const std::string& text) {
  if (o.json) {
    std::cout << JsonObject().Text("event", "message").Text("text", Cp1252ToUtf8(text)).Str()
              << std::endl;
  } else {
    std::cout.flush();
    std::cerr << MessageBoxLines(Cp1252ToUtf8(text)) << std::flush;
  }
}

// The command's own complaint: on stderr, or as a JSON event.
void ShowError(const PlanOptions& o, const std::string& utf8) {
  if (o.json) {
    std::cout << JsonObject().Text("event", "error").Text("text", utf8).Str() << std::endl;
  } else {
    std::cerr << MessageBoxLines(utf8) << std::flush;
  }
}

// Milliseconds become seconds, so 1500 ms prints as "1.50 s".
std::string PhaseRow(const char* name, const PlannedPhase& p) {
  return Format("%-14s %8u %10llu %9.2f s\n", name, p.requests,
                static_cast<unsigned long long>(p.bytes), p.ms * kSecondsPerMs);
}

// A header line, then one row for each planned phase, then the total from plan.Total().
void PrintTable(const PlanOptions& o, const DownloadPlan& plan) {
  const ProjectState& s = projectState;
  std::cout << "plan for " << VisibleText(FirmwareFileNames(projectState)) << ": "
            << (o.variant == "lin" ? "LIN" : "I2C") << ", " << s.hexByteCount << " bytes in "
            << s.hexRecordCount << " records, " << s.usedPageCount << " pages\n"
            << Format("%-14s %8s %10s %11s\n", "phase", "requests", "bytes", "time");
  for (const PlannedPhase& p : plan.phases) std::cout << PhaseRow(PhaseName(p.phase), p);
  std::cout << PhaseRow("total", plan.Total())
            << "Times as the simulator models USB, dongle, bus and flash, every answer\n"
               "positive; connecting to the dongle comes on top.\n";
  if (!o.shownStamp.description.empty()) std::cout << o.shownStamp.description << '\n';
  std::cout.flush();
}

// A phase's figures under its name; the total's without one.
JsonObject PlannedPhaseJson(const PlannedPhase& p, const char* name) {
  JsonObject figures;
  if (name) figures.Text("phase", name);
  return figures.Number("requests", p.requests)
      .Number("bytes", static_cast<int64_t>(p.bytes))
      .Decimal("seconds", p.ms * kSecondsPerMs);
}

void PrintJson(const PlanOptions& o, const DownloadPlan& plan) {
  const ProjectState& s = projectState;
  std::vector<JsonObject> phases;
  for (const PlannedPhase& p : plan.phases)
    phases.push_back(PlannedPhaseJson(p, PhaseName(p.phase)));
  const PlannedPhase total = plan.Total();
  JsonObject event;
  event.Text("event", "plan");
  // One file: "file"; several: "file" null and "files", each named.
  if (o.files.size() == 1) {
    event.Text("file", FirmwareFileName(o.files.front().path));
  } else {
    std::vector<JsonObject> files;
    for (const FirmwarePart& file : o.files) {
      files.push_back(JsonObject().Text("file", FirmwareFileName(file.path)));
    }
    event.Null("file").Objects("files", files);
  }
  if (o.stamp.place) {
    JsonObject stamp;
    stamp.Number("address", o.stamp.place->address)
        .Number("size", o.stamp.place->size)
        .Text("form", o.shownStamp.form);
    o.shownStamp.next ? stamp.Text("next", *o.shownStamp.next) : stamp.Null("next");
    event.Object("stamp", stamp);
  }
  std::cout << event.Text("variant", o.variant)
                   .Number("bytes", s.hexByteCount)
                   .Number("records", s.hexRecordCount)
                   .Number("pages", s.usedPageCount)
                   .Objects("phases", phases)
                   .Object("total", PlannedPhaseJson(total, nullptr))
                   .Str()
            << std::endl;
}

// Under --json every run ends with a result event carrying its status, refusals included. In text
// mode the status is only returned.
int Finish(const PlanOptions& o, int status) {
  if (o.json)
    std::cout << JsonObject().Text("event", "result").Number("status", status).Str() << std::endl;
  return status;
}

// The order mirrors `info`: environment, base options, start values, flags, LIN flash size, files,
// stamp, file check, then the plan.
int ShowPlan(PlanOptions& o) {
  ProjectState& s = projectState;
  if (const std::string problem = o.variantFromEnvironment.Problem(); !problem.empty()) {
    ShowError(o, problem);
    return Finish(o, kExitUsage);
  }
  if (const auto mismatch = BaseOptionsMismatch(o.files)) {
    ShowError(o, *mismatch);
    return Finish(o, kExitUsage);
  }
  const bool lin = o.variant == "lin";
  // Start values are written before the flags, so --mass-erase, --no-program, --no-verify and
  // --checksum override them.
  WriteCommandStartValues(lin ? kLinVariant : kI2cVariant);
  ApplyFlashFlags(o.flags, s);
  // Start takes the flash size from the LIN target's model letter.
  if (lin) s.largeFlash = o.cpu == "5510" ? 0 : 1;
  SetFirmwareFiles(s, o.files);
  std::string stampError;
  if (!ShowStamp(o.stamp, o.shownStamp, stampError)) {
    ShowError(o, stampError);
    return Finish(o, kExitUsage);
  }

  const FileCheckOutput output{[&o](const std::string& text) { ShowBox(o, text); },
                               [&o](const std::string& utf8) { ShowError(o, utf8); }};
  if (!CheckFileBeforeDownload(lin ? kLinVariant : kI2cVariant, output,
                               /*showBoxesOfAcceptedFile=*/true)) {
    return Finish(o, kExitUsage);
  }
  // The plan is told whether --run was given.
  const DownloadPlan plan = PlanDownload(o.flags.run);
  if (o.json) {
    PrintJson(o, plan);
  } else {
    PrintTable(o, plan);
  }
  return Finish(o, kExitOk);
}

}  // namespace

CommandAction AddPlanCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "plan",
      "show what a download of FILE would send, phase by phase, and how long it would "
      "take; no dongle needed");
  command->footer(
      "For each phase: the requests written to the dongle, their bytes, and the time the\n"
      "simulator's model of USB, dongle, bus and flash expects, with every answer positive.\n"
      "Connecting is not included. Message boxes of the load go to stderr.\n"
      "Exit status: 0 planned; 2 FILE is refused as `flash` would refuse it for the same\n"
      "target: it cannot be read, has a bad line (named by its number), holds no data,\n"
      "or lies outside the flash.");
  auto o = std::make_shared<PlanOptions>();
  AddFirmwareArguments(*command, o->firmware);
  AddVariantOption(*command, o->variant, o->variantFromEnvironment)
      ->description("bus to the target: i2c (DORMEX) or lin (VELKAN)");
  AddFlashFlags(*command, o->flags);
  // Only the two models are accepted, and the help shows 5512 as the default.
  command->add_option("--sim-cpu", o->cpu, "target model: 5510 or 5512 (LIN: the flash size)")
      ->check(CLI::IsMember({"5510", "5512"}))
      ->capture_default_str();
  command->add_flag("--json", o->json, "the plan as one JSON object a line on stdout");
  AddStampOptions(*command, o->stampOptions, StampUse::kShow);
  // Settling problems go through ShowError and Finish, so under --json they also arrive as error
  // and result events.
  return [o, command] {
    if (const auto problem = SettleFirmwareFiles(*command, o->firmware, o->files)) {
      ShowError(*o, *problem);
      return Finish(*o, kExitUsage);
    }
    if (const auto problem = SettleStamp(o->stampOptions, StampUse::kShow, o->stamp)) {
      ShowError(*o, *problem);
      return Finish(*o, kExitUsage);
    }
    return ShowPlan(*o);
  };
}

}  // namespace tolvik
