/*
 * Binds a command's dongle options to the fields of one DongleOptions and turns the variant text
 * into its numeric value. CLI11 checks each value against its set or range while it parses. Every
 * --sim-* option also runs a shared callback that marks the struct, so a simulator option given
 * without the simulator can be noticed after parsing. The simulator options appear under their own
 * heading in the help.
 */
#include "cli/DongleOptions.h"

#include <CLI/CLI.hpp>

#include "state/ProjectState.h"

namespace tolvik {

namespace {
// A wait of less than a millisecond could not even see one answer byte; a day is
// longer than any dongle takes.
constexpr double kShortestTimeoutSeconds = 0.001;
// CLI::Range treats both bounds as inclusive, so --timeout 0.001 and --timeout 86400 are accepted
// while 0.0005 or 90000 make the parse fail.
constexpr double kLongestTimeoutSeconds = 86400.0;
}  // namespace

// Any text other than "lin" gives the I2C value; the IsMember check on --variant limits the parsed
// text to i2c or lin.
uint8_t DongleOptions::Variant() const { return variant == "lin" ? kLinVariant : kI2cVariant; }

void AddDongleOptions(CLI::App& command, DongleOptions& o) {
  command.add_option("--variant", o.variant, "bus to the target: i2c (DORMEX) or lin (VELKAN)")
      ->check(CLI::IsMember({"i2c", "lin"}))
      ->capture_default_str();
  command.add_option("--backend", o.backend, "USB driver: libftdi, d2xx (vendor library) or sim")
      ->check(CLI::IsMember({"libftdi", "d2xx", "sim"}))
      ->capture_default_str();
  // Either this flag or --backend sim turns the simulator on; UsesSimulator checks both.
  command.add_flag("--simulate", o.simulate, "use the built-in simulator (= --backend sim)");
  command.add_option("--serial", o.serial, "USB serial number of the dongle")
      ->capture_default_str();
  // timeoutSeconds is a std::optional, so without --timeout it stays empty rather than holding a
  // default number.
  command.add_option("--timeout", o.timeoutSeconds, "longest wait for a dongle answer, seconds")
      ->type_name("SECONDS")
      ->check(CLI::Range(kShortestTimeoutSeconds, kLongestTimeoutSeconds));
  command.add_option("--trace", o.traceFile, "write every driver call to FILE")->type_name("FILE");

  // The help group shared by every simulator option below.
  const char* sim = "Simulator";
  // Remembers that a simulator option was given, so it cannot silently go unused.
  auto given = [&o](const std::string&) { o.simOptionGiven = true; };
  // capture_default_str makes the help show the field's current value, 5512, as the default.
  command.add_option("--sim-cpu", o.simCpu, "simulated target model: 5510 or 5512")
      ->check(CLI::IsMember({"5510", "5512"}))
      ->capture_default_str()
      ->each(given)
      ->group(sim);
  command
      .add_option("--sim-dongle", o.simDongle,
                  "simulated dongle kind: i2c, lin, faulty or garbage (default: the variant's)")
      ->check(CLI::IsMember({"i2c", "lin", "faulty", "garbage"}))
      ->each(given)
      ->group(sim);
  command.add_option("--sim-identity", o.simIdentity, "identity text of the simulated I2C target")
      ->each(given)
      ->group(sim);
  command.add_option("--sim-flash-in", o.simFlashIn, "raw flash contents to start from")
      ->type_name("FILE")
      ->check(CLI::ExistingFile)
      ->each(given)
      ->group(sim);
  command
      .add_option("--sim-flash-out", o.simFlashOut,
                  "write the simulated flash here after the command (also after a failure)")
      ->type_name("FILE")
      ->each(given)
      ->group(sim);
  command.add_option("--sim-fault", o.simFaults, "faults to inject: KIND@N[,KIND@N...]")
      ->type_name("KIND@N")
      ->each(given)
      ->group(sim);
  // each() also fires for a flag each time it is given, so the two flags below mark simOptionGiven
  // just as the options with values do.
  command.add_flag("--sim-realtime", o.simRealtime, "let the simulator take real time")
      ->each(given)
      ->group(sim);
  command.add_flag("--sim-time", o.simTime, "print the modeled duration as the last line")
      ->each(given)
      ->group(sim);
}

}  // namespace tolvik
