#include "session/FailureReason.h"

#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Cp1252.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

// "HEADLINE (DETAIL)", or whichever of the two the link left.
std::string LinkTexts() {
  const std::string headline = Cp1252ToUtf8(projectState.linkStatusText);
  const std::string detail = Cp1252ToUtf8(projectState.linkDetailText);
  if (headline.empty()) return detail.empty() ? "no reason given" : detail;
  return detail.empty() ? headline : headline + " (" + detail + ")";
}

}  // namespace

std::string ConnectFailureReason() {
  const std::string& headline = projectState.linkStatusText;
  if (headline == link_texts::kCantFindDongle) {
    return "connect failed: no dongle with serial " + DongleSerial() + " could be opened (" +
           Cp1252ToUtf8(projectState.linkDetailText) +
           "); `tolvik list` shows the adapters plugged in, --serial SERIAL picks one, "
           "--simulate runs without hardware";
  }
  if (headline == link_texts::kDetectLinDongle) {
    return "connect failed: this is a LIN dongle; use --variant lin (or the velkan program)";
  }
  if (headline == link_texts::kDetectI2cDongle) {
    return "connect failed: this is an I2C dongle; use --variant i2c (or the dormex program)";
  }
  return "connect failed: " + LinkTexts();
}

std::string RunFailureReason() { return "run failed: " + LinkTexts(); }

}  // namespace tolvik
