#include "cli/DongleOptions.h"

#include <CLI/CLI.hpp>

#include "app/ProjectState.h"

namespace tolvik {

uint8_t DongleOptions::Variant() const { return variant == "lin" ? kLinVariant : kI2cVariant; }

bool DongleOptions::SimOptionsWithoutSimulator() const {
  if (UsesSimulator()) return false;
  return simCpu != "5512" || !simDongle.empty() || simIdentity || !simFlashIn.empty() ||
         !simFlashOut.empty() || !simFaults.empty() || simRealtime || simTime;
}

void AddDongleOptions(CLI::App& command, DongleOptions& o) {
  command.add_option("--variant", o.variant, "bus to the target: i2c (DORMEX) or lin (VELKAN)")
      ->check(CLI::IsMember({"i2c", "lin"}))
      ->capture_default_str();
  command.add_option("--backend", o.backend, "USB driver: libftdi, d2xx (vendor library) or sim")
      ->check(CLI::IsMember({"libftdi", "d2xx", "sim"}))
      ->capture_default_str();
  command.add_flag("--simulate", o.simulate, "use the built-in simulator (= --backend sim)");
  command.add_option("--serial", o.serial, "USB serial number of the dongle")
      ->capture_default_str();
  command.add_option("--timeout", o.timeoutSeconds, "longest wait for a dongle answer, seconds")
      ->check(CLI::PositiveNumber);
  command.add_option("--trace", o.traceFile, "write every driver call to FILE");

  const char* sim = "Simulator";
  command.add_option("--sim-cpu", o.simCpu, "simulated target model: 5510 or 5512")
      ->check(CLI::IsMember({"5510", "5512"}))
      ->capture_default_str()
      ->group(sim);
  command
      .add_option("--sim-dongle", o.simDongle,
                  "simulated dongle kind: i2c, lin, faulty or garbage (default: the variant's)")
      ->check(CLI::IsMember({"i2c", "lin", "faulty", "garbage"}))
      ->group(sim);
  command.add_option("--sim-identity", o.simIdentity, "identity text of the simulated I2C target")
      ->group(sim);
  command.add_option("--sim-flash-in", o.simFlashIn, "raw flash contents to start from")
      ->check(CLI::ExistingFile)
      ->group(sim);
  command
      .add_option("--sim-flash-out", o.simFlashOut,
                  "write the simulated flash here after the command (also after a failure)")
      ->group(sim);
  command.add_option("--sim-fault", o.simFaults, "faults to inject: KIND@N[,KIND@N...]")
      ->group(sim);
  command.add_flag("--sim-realtime", o.simRealtime, "let the simulator take real time")->group(sim);
  command.add_flag("--sim-time", o.simTime, "print the modeled duration as the last line")
      ->group(sim);
}

}  // namespace tolvik
