/*
 * Adds the `list` subcommand. Its action gathers the USB adapters and passes the listing outcome,
 * adapters and error text to ReportAdapters, which writes to stdout and stderr and returns the
 * exit status. The footer text is chosen at compile time for Windows or other platforms.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "cli/AdapterList.h"
#include "cli/Commands.h"

namespace tolvik {

namespace {

#ifdef _WIN32
constexpr const char* kFooter =
    "Prints vendor and product ID, serial number and description of each adapter, as\n"
    "the vendor's D2XX driver (ftd2xx.dll) lists them.\n"
    "Exit status: 0 adapters listed; 1 none plugged in; 3 adapters present but all in\n"
    "use by other programs, or the driver is not installed.";
#else
constexpr const char* kFooter =
    "Prints vendor and product ID, serial number and description of each adapter.\n"
    "Exit status: 0 adapters listed; 1 none plugged in; 3 adapters present but this\n"
    "user may not open them (see the udev rule 60-tolvik-ftdi.rules and the group\n"
    "plugdev), or USB cannot be used at all.";
#endif

}  // namespace

CommandAction AddListCommand(CLI::App& app) {
  CLI::App* command = app.add_subcommand(
      "list", "list the FTDI USB adapters present, to pick a dongle with --serial");
  command->footer(kFooter);
  // Shared with the action, so the parsed flag value is still readable when the action runs after
  // this function returns.
  auto json = std::make_shared<bool>(false);
  command->add_flag("--json", *json, "one JSON object a line on stdout");
  return [json] {
    std::vector<UsbAdapterInfo> adapters;
    std::string error;
    const AdapterListing listing = ListUsbAdapters(adapters, error);
    return ReportAdapters(listing, adapters, error, *json, std::cout, std::cerr);
  };
}

}  // namespace tolvik
