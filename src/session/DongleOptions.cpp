/*
 * Builds, with CLI11, the options every dongle command shares, binding each to a field of
 * DongleOptions, and checks afterwards what the parsed values get wrong together. AddDongleOptions
 * varies the set by its user: a window gets no --variant, no SERIAL: prefix in --sim-fault, no
 * {board} in --sim-flash-out and no --sim-dongles, while `flash` collects repeated --serial values
 * into `serials`. Environment defaults are read through EnvironmentDefault::Take when each option
 * is created. The `each` callbacks set simOptionGiven and backendGiven only while parsing, so
 * Conflict means something only after the parse.
 */
#include "session/DongleOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <vector>

#include "link/backends/HardwareDevices.h"
#include "sim/Simulator.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
#ifdef _WIN32
constexpr const char* kBackendHelp = "USB driver: d2xx (the vendor's ftd2xx.dll) or sim";
#else
constexpr const char* kBackendHelp = "USB driver: libftdi, d2xx (vendor library) or sim";
#endif

// A check that shows no list of its own in the help: the value name says it.
CLI::Validator OneOf(std::vector<std::string> values) {
  // The empty description keeps CLI11 from printing the member list, so the option's type_name,
  // such as "i2c|lin", is the only list the help shows.
  return CLI::IsMember(std::move(values)).description("");
}

// A number in [lowest, highest]; "nan" is none, whatever its sign.
CLI::Validator FiniteRange(double lowest, double highest) {
  return CLI::Validator(
      [lowest, highest](std::string& text) -> std::string {
        double value = 0;
        // A NaN fails both `value < lowest` and `value > highest`, so without isfinite "nan" would
        // pass the range check; isfinite also turns away "inf".
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < lowest ||
            value > highest) {
          return "not a number of seconds from 0.001 to 86400: " + text;
        }
        // CLI11 reads an empty string as valid and any other string as the error to print.
        return {};
      },
      "");
}

// A wait of less than a millisecond could not even see one answer byte; a day is
// longer than any dongle takes.
constexpr double kShortestTimeoutSeconds = 0.001;
constexpr double kLongestTimeoutSeconds = 86400.0;
// A station's hub of dongles; more would be a mistake on the command line.
constexpr uint32_t kMostSimulatedDongles = 64;
constexpr const char* kSerialPlaceholder = "{serial}";
const std::vector<std::string> kVariants = {"i2c", "lin"};
// The hardware drivers this system has, then the simulator.
std::vector<std::string> Backends() {
  std::vector<std::string> backends = HardwareBackends();
  // "sim" goes last on every system, so the help's list and the OneOf check always accept the
  // simulator whatever hardware drivers there are.
  backends.push_back("sim");
  return backends;
}
}  // namespace

CLI::Option* AddVariantOption(CLI::App& command, std::string& variant,
                              EnvironmentDefault& fromEnvironment) {
  CLI::Option* option = command.add_option("--variant", variant, "i2c (DORMEX) or lin (VELKAN)")
                            ->check(OneOf(kVariants))
                            ->type_name("i2c|lin")
                            ->default_str(DefaultWithVariable(variant, kVariantVariable));
  // TOLVIK_VARIANT is matched against the same kVariants the option checks; a bad value is not
  // refused here but comes back later through Problem() in Conflict.
  fromEnvironment.Take(kVariantVariable, variant, kVariants, option);
  return option;
}

std::string PathForDongle(const std::string& path, const std::string& serial) {
  std::string result = path;
  const std::string placeholder = kSerialPlaceholder;
  // The search resumes after the serial just inserted, so placeholder text inside a serial is
  // never replaced again; "out-{serial}.bin" with "90477967" gives "out-90477967.bin", and every
  // occurrence is replaced.
  for (size_t at = result.find(placeholder); at != std::string::npos;
       at = result.find(placeholder, at + serial.size())) {
    result.replace(at, placeholder.size(), serial);
  }
  return result;
}

// Any text but "lin" maps to I2C; the OneOf check on --variant keeps the parsed value to i2c or
// lin.
uint8_t DongleOptions::Variant() const { return variant == "lin" ? kLinVariant : kI2cVariant; }

std::string DongleOptions::Conflict() const {
  // Environment problems come first and only the first problem found is returned, so a bad
  // TOLVIK_VARIANT hides a bad TOLVIK_BACKEND and any option conflict.
  for (const EnvironmentDefault* fromEnvironment :
       {&variantFromEnvironment, &backendFromEnvironment}) {
    if (const std::string problem = fromEnvironment->Problem(); !problem.empty()) return problem;
  }
  if (SimOptionsWithoutSimulator()) return "the --sim-* options need --simulate (or --backend sim)";
  // backendGiven is set only by --backend itself, so a backend taken from TOLVIK_BACKEND together
  // with --simulate is no conflict.
  if (simulate && backendGiven) {
    return "--backend and --simulate both choose the dongle's driver: give one of them";
  }
  return {};
}

void AddDongleOptions(CLI::App& command, DongleOptions& o, DongleOptionsFor user) {
  const bool station = user == DongleOptionsFor::kStation;
  const bool window = user == DongleOptionsFor::kWindow;
  // The window's bus is the program's own.
  if (!window) {
    AddVariantOption(command, o.variant, o.variantFromEnvironment)
        ->description("bus to the target: i2c (DORMEX) or lin (VELKAN)");
  }
  const std::vector<std::string> backends = Backends();
  std::string names;
  // Joins the backend names with "|", e.g. "libftdi|d2xx|sim", for the help's value name.
  for (const std::string& name : backends) names += (names.empty() ? "" : "|") + name;
  CLI::Option* backend =
      command.add_option("--backend", o.backend, kBackendHelp)
          ->check(OneOf(backends))
          ->type_name(names)
          ->default_str(DefaultWithVariable(o.backend, kBackendVariable))
          ->each([&o](const std::string&) { o.backendGiven = true; });
  o.backendFromEnvironment.Take(kBackendVariable, o.backend, backends, backend);
  command.add_flag("--simulate", o.simulate, "use the built-in simulator (= --backend sim)");
  CLI::Option* serial = nullptr;
  // A single-dongle command keeps one serial; later --serial values follow CLI11's default policy
  // for a single value.
  if (!station) {
    serial = command.add_option("--serial", o.serial, "USB serial number of the dongle")
                 ->type_name("SERIAL")
                 ->default_str(DefaultWithVariable(o.serial, kSerialVariable));
  } else {
    // For a station each --serial takes exactly one value and TakeAll gathers the repeats in
    // order; allow_extra_args(false) keeps a following argument from being read as another serial.
    // The default goes into the description because `serials` itself starts empty.
    serial = command
                 .add_option("--serial", o.serials,
                             "USB serial number of a dongle; repeat it to flash several at once "
                             "(default: " +
                                 DefaultWithVariable(o.serial, kSerialVariable) + ")")
                 ->type_name("SERIAL")
                 ->expected(1)
                 ->allow_extra_args(false)
                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }
  // Even for a station the environment serial lands in `serial`, not `serials`; SerialChosen looks
  // at both.
  o.serialFromEnvironment.Take(kSerialVariable, o.serial, {}, serial);
  command
      .add_option("--timeout", o.timeoutSeconds,
                  "longest wait for one answer of the dongle, in seconds (0.001 to 86400)")
      ->type_name("SECONDS")
      ->default_str("10")
      ->check(FiniteRange(kShortestTimeoutSeconds, kLongestTimeoutSeconds));
  command.add_option("--trace", o.traceFile, "write every driver call to FILE")->type_name("FILE");

  const char* sim = "Simulator";
  // Remembers that a simulator option was given, so it cannot silently go unused.
  auto given = [&o](const std::string&) { o.simOptionGiven = true; };
  command.add_option("--sim-cpu", o.simCpu, "simulated target model: 5510 or 5512")
      ->check(OneOf({"5510", "5512"}))
      ->type_name("5510|5512")
      ->capture_default_str()
      ->each(given)
      ->group(sim);
  command
      .add_option("--sim-dongle", o.simDongle,
                  "simulated dongle kind: i2c, lin, faulty or garbage (default: the variant's)")
      ->check(OneOf({"i2c", "lin", "faulty", "garbage"}))
      ->type_name("KIND")
      ->each(given)
      ->group(sim);
  command.add_option("--sim-identity", o.simIdentity, "identity text of the simulated I2C target")
      ->type_name("TEXT")
      ->each(given)
      ->group(sim);
  command
      .add_option("--sim-flash-in", o.simFlashIn,
                  "raw flash contents to start from; {serial} stands for the dongle's")
      ->type_name("FILE")
      ->each(given)
      ->group(sim);
  CLI::Option* flashOut =
      command
          .add_option("--sim-flash-out", o.simFlashOut,
                      std::string("write the simulated flash here after the command (also after "
                                  "a failure); {serial} stands for the dongle's") +
                          (station ? ", {board} for the board's number of --repeat" : ""))
          ->type_name("FILE")
          ->each(given)
          ->group(sim);
  CLI::Option* faults =
      command
          .add_option(
              "--sim-fault", o.simFaults,
              std::string("faults to inject, ") + (window ? "KIND@N" : "[SERIAL:]KIND@N") +
                  "[,...]: fault KIND strikes the N-th request written to the dongle, counted "
                  "from 1 at connect; " +
                  (window ? "" : "with SERIAL only on that dongle; ") + "kinds: " +
                  FaultKindNames())
          ->type_name("KIND@N")
          ->each(given)
          ->group(sim);
  if (window) {
    // A window serves one dongle: a fault meant for one of several, or a flash file
    // per board of a loop, would silently mean nothing.
    faults->check(CLI::Validator(
        [](std::string& text) -> std::string {
          if (text.find(':') == std::string::npos) return {};
          return "SERIAL: picks one dongle of tolvik's station; a window has one: KIND@N";
        },
        ""));
    flashOut->check(CLI::Validator(
        [](std::string& text) -> std::string {
          if (text.find("{board}") == std::string::npos) return {};
          return "{board} numbers the boards of tolvik flash --repeat; a window has no such "
                 "loop";
        },
        ""));
  } else {
    command
        .add_option("--sim-dongles", o.simDongles,
                    "simulated dongles on the bus (1 to 64), serial numbers 90477967, 90477968, "
                    "...")
        ->type_name("N")
        ->check(CLI::Range(1u, kMostSimulatedDongles).description(""))
        ->each(given)
        ->group(sim);
  }
  // Flags take the same callback, so even --sim-time alone counts as a simulator option.
  command.add_flag("--sim-realtime", o.simRealtime, "let the simulator take real time")
      ->each(given)
      ->group(sim);
  command.add_flag("--sim-time", o.simTime, "print the modeled duration as the last line")
      ->each(given)
      ->group(sim);
}

}  // namespace tolvik
