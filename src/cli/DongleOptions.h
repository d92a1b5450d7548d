#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tolvik {

// The options of every command that talks to a dongle, real or simulated. The
// desktop programs take the same options.
struct DongleOptions {
  std::string variant = "i2c";      // i2c | lin
  std::string backend = "libftdi";  // libftdi | d2xx | sim
  bool simulate = false;            // the same as --backend sim
  std::string serial = "90477967";
  std::optional<double> timeoutSeconds;
  std::string traceFile;

  // The simulated dongle and target.
  std::string simCpu = "5512";  // 5510 | 5512
  std::string simDongle;        // i2c | lin | faulty | garbage; empty: the variant's kind
  std::optional<std::string> simIdentity;
  std::string simFlashIn;
  std::string simFlashOut;
  std::string simFaults;  // KIND@N[,KIND@N...]
  bool simRealtime = false;
  bool simTime = false;
  // Set while parsing when any of the options above was given.
  bool simOptionGiven = false;
  // Set while parsing when --backend was given.
  bool backendGiven = false;

  uint8_t Variant() const;
  bool UsesSimulator() const { return simulate || backend == "sim"; }
  // A --sim-* option was given although no simulator runs.
  bool SimOptionsWithoutSimulator() const { return simOptionGiven && !UsesSimulator(); }
  // What the options given together get wrong (a --sim-* option without the
  // simulator, --backend with --simulate); empty when they fit.
  std::string Conflict() const;
};

// Adds the options to `command`, bound to `options`.
void AddDongleOptions(CLI::App& command, DongleOptions& options);

}  // namespace tolvik
