/*
 * Joins the build's version macro and the driver's report, one a line.
 */
#include "session/Version.h"

#include "link/backends/HardwareDevices.h"

namespace tolvik {

std::string VersionText() {
  return std::string("tolvik ") + TOLVIK_VERSION + "\n" + HardwareDriverVersion();
}

}  // namespace tolvik
