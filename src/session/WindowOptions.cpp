/*
 * Parses a desktop program's command line with CLI11: name and summary follow the variant, the
 * shared dongle options are registered, and --version prints VersionText. The variant is set from
 * the program, never from an option. Parse faults and option conflicts go to standard error and
 * yield the usage status.
 */
#include "session/WindowOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "session/ExitStatus.h"
#include "session/Version.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

const char* WindowProgramSummary(uint8_t variant) {
  return variant == kLinVariant
             ? "velkan: download Intel HEX firmware into 5510/5512 flash through the LIN dongle"
             : "dormex: download Intel HEX firmware into 5510/5512 flash through the I2C dongle";
}

}  // namespace

const char* WindowProgramName(uint8_t variant) {
  return variant == kLinVariant ? "velkan" : "dormex";
}

int ParseWindowCommandLine(const std::vector<std::string>& arguments, uint8_t variant,
                           bool allowRest, WindowCommandLine& parsed) {
  const char* program = WindowProgramName(variant);
  CLI::App cli{WindowProgramSummary(variant), program};
  cli.set_version_flag("-V,--version", VersionText(), kVersionHelp);
  AddDongleOptions(cli, parsed.options, DongleOptionsFor::kWindow);
  parsed.options.variant = variant == kLinVariant ? "lin" : "i2c";
  if (allowRest) cli.allow_extras();
  // CLI11 takes mutable char pointers, so the arguments are copied first; the pointers point into
  // these copies, which must outlive the parse.
  std::vector<std::string> texts = arguments;
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  try {
    cli.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    // Help and version arrive as a ParseError with exit code 0; cli.exit prints them, and its zero
    // result becomes the OK status.
    if (e.get_exit_code() == 0) return cli.exit(e) == 0 ? kExitOk : kExitUsage;
    std::fprintf(stderr, "%s: %s\nRun '%s --help' for its options.\n", program, e.what(), program);
    return kExitUsage;
  }
  if (const std::string conflict = parsed.options.Conflict(); !conflict.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, conflict.c_str());
    return kExitUsage;
  }
  // A count above zero tells a --serial actually given apart from its default.
  parsed.serialGiven = cli.get_option("--serial")->count() > 0;
  parsed.rest = cli.remaining();
  return -1;
}

}  // namespace tolvik
