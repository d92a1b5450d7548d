#include "session/DongleOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <vector>

#include "sim/Simulator.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {
// A check that shows no list of its own in the help: the value name says it.
CLI::Validator OneOf(std::vector<std::string> values) {
  return CLI::IsMember(std::move(values)).description("");
}

// A number in [lowest, highest]; "nan" is none, whatever its sign.
CLI::Validator FiniteRange(double lowest, double highest) {
  return CLI::Validator(
      [lowest, highest](std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < lowest ||
            value > highest) {
          return "not a number of seconds from 0.001 to 86400: " + text;
        }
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
}  // namespace

std::string PathForDongle(const std::string& path, const std::string& serial) {
  std::string result = path;
  const std::string placeholder = kSerialPlaceholder;
  for (size_t at = result.find(placeholder); at != std::string::npos;
       at = result.find(placeholder, at + serial.size())) {
    result.replace(at, placeholder.size(), serial);
  }
  return result;
}

uint8_t DongleOptions::Variant() const { return variant == "lin" ? kLinVariant : kI2cVariant; }

std::string DongleOptions::Conflict() const {
  if (SimOptionsWithoutSimulator()) return "the --sim-* options need --simulate (or --backend sim)";
  if (simulate && backendGiven) {
    return "--backend and --simulate both choose the dongle's driver: give one of them";
  }
  return {};
}

void AddDongleOptions(CLI::App& command, DongleOptions& o, DongleCount count) {
  command.add_option("--variant", o.variant, "bus to the target: i2c (DORMEX) or lin (VELKAN)")
      ->check(OneOf({"i2c", "lin"}))
      ->type_name("i2c|lin")
      ->capture_default_str();
  command.add_option("--backend", o.backend, "USB driver: libftdi, d2xx (vendor library) or sim")
      ->check(OneOf({"libftdi", "d2xx", "sim"}))
      ->type_name("libftdi|d2xx|sim")
      ->capture_default_str()
      ->each([&o](const std::string&) { o.backendGiven = true; });
  command.add_flag("--simulate", o.simulate, "use the built-in simulator (= --backend sim)");
  if (count == DongleCount::kOne) {
    command.add_option("--serial", o.serial, "USB serial number of the dongle")
        ->type_name("SERIAL")
        ->capture_default_str();
  } else {
    command
        .add_option("--serial", o.serials,
                    "USB serial number of a dongle; repeat it to flash several at once "
                    "(default: 90477967)")
        ->type_name("SERIAL")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }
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
  command
      .add_option("--sim-flash-out", o.simFlashOut,
                  "write the simulated flash here after the command (also after a failure); "
                  "{serial} stands for the dongle's, {board} for the board's number of --repeat")
      ->type_name("FILE")
      ->each(given)
      ->group(sim);
  command
      .add_option("--sim-fault", o.simFaults,
                  std::string("faults to inject, [SERIAL:]KIND@N[,...]: fault KIND strikes the "
                              "N-th request written to the dongle, counted from 1 at connect; "
                              "with SERIAL only on that dongle; kinds: ") +
                      FaultKindNames())
      ->type_name("KIND@N")
      ->each(given)
      ->group(sim);
  command
      .add_option("--sim-dongles", o.simDongles,
                  "simulated dongles on the bus (1 to 64), serial numbers 90477967, 90477968, ...")
      ->type_name("N")
      ->check(CLI::Range(1u, kMostSimulatedDongles).description(""))
      ->each(given)
      ->group(sim);
  command.add_flag("--sim-realtime", o.simRealtime, "let the simulator take real time")
      ->each(given)
      ->group(sim);
  command.add_flag("--sim-time", o.simTime, "print the modeled duration as the last line")
      ->each(given)
      ->group(sim);
}

}  // namespace tolvik
