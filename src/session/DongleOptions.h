#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/backends/HardwareDevices.h"
#include "session/EnvironmentDefaults.h"

namespace CLI {
class App;
class Option;
}

namespace tolvik {

// The options of every command that talks to a dongle, real or simulated. The
// desktop programs take the same options.
struct DongleOptions {
  std::string variant = "i2c";                       // i2c | lin
  std::string backend = HardwareBackends().front();  // libftdi | d2xx | sim
  bool simulate = false;                             // the same as --backend sim
  std::string serial = "90477967";
  // Every --serial given, where a command takes several dongles (see AddDongleOptions).
  std::vector<std::string> serials;
  std::optional<double> timeoutSeconds;
  std::string traceFile;

  // The simulated dongle and target.
  std::string simCpu = "5512";  // 5510 | 5512
  std::string simDongle;        // i2c | lin | faulty | garbage; empty: the variant's kind
  std::optional<std::string> simIdentity;
  std::string simFlashIn;
  std::string simFlashOut;
  std::string simFaults;  // [SERIAL:]KIND@N[,...]
  // Simulated dongles on the bus, serial numbers 90477967 on; --serial picks one.
  uint32_t simDongles = 1;
  // Boards an operator brings one after another (0: one that stays); set by `flash`.
  uint32_t simBoards = 0;
  bool simRealtime = false;
  bool simTime = false;
  // Set while parsing when any of the options above was given.
  bool simOptionGiven = false;
  // Set while parsing when --backend was given.
  bool backendGiven = false;
  // The defaults TOLVIK_VARIANT, TOLVIK_SERIAL and TOLVIK_BACKEND gave.
  EnvironmentDefault variantFromEnvironment;
  EnvironmentDefault serialFromEnvironment;
  EnvironmentDefault backendFromEnvironment;

  uint8_t Variant() const;
  // The dongle was named: by --serial or by TOLVIK_SERIAL.
  bool SerialChosen() const {
    return !serials.empty() || serialFromEnvironment.Used() || serialFromEnvironment.OptionGiven();
  }
  bool UsesSimulator() const { return simulate || backend == "sim"; }
  // A --sim-* option was given although no simulator runs.
  bool SimOptionsWithoutSimulator() const { return simOptionGiven && !UsesSimulator(); }
  // What the options given together get wrong (a variable of the environment that
  // names no variant or backend, a --sim-* option without the simulator, --backend
  // with --simulate); empty when they fit.
  std::string Conflict() const;
};

// Who takes the options: a command of one dongle; `flash`, which drives one or more
// (--serial then repeats into `serials`, and --sim-dongles puts a station's
// dongles on the simulated bus); or a desktop window, which serves one dongle and
// has no board loop, so nothing of a station is offered to it.
enum class DongleOptionsFor { kOneDongle, kStation, kWindow };

// `--variant i2c|lin`, its default taken from TOLVIK_VARIANT when that is set; for
// the commands that read a file without a dongle too.
CLI::Option* AddVariantOption(CLI::App& command, std::string& variant,
                              EnvironmentDefault& fromEnvironment);

// Adds the options to `command`, bound to `options`.
void AddDongleOptions(CLI::App& command, DongleOptions& options,
                      DongleOptionsFor user = DongleOptionsFor::kOneDongle);

// A simulator file path as one dongle uses it: "{serial}" stands for its serial number.
std::string PathForDongle(const std::string& path, const std::string& serial);

}  // namespace tolvik
