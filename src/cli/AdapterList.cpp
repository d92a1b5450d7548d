/*
 * Turns the result of the USB adapter listing into output and an exit status: a plain table, or
 * one JSON object per line, on the output stream. Explanations go to the error stream as "tolvik:
 * " lines, or to the output stream as JSON error events when JSON is asked for. Each path ends in
 * End, which in JSON mode adds a result event carrying the status and flushes both streams.
 */
#include "cli/AdapterList.h"

#include "cli/Cli.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"

namespace tolvik {

namespace {

constexpr const char* kNoAdapters =
    "no FTDI USB adapter found (0403:6001, 6010, 6011, 6014 or 6015); is the dongle "
    "plugged in?";

// What a user needs to be let at the adapters, line by line. On Windows every user
// may open them; the driver reads no texts of an adapter another program holds.
std::vector<std::string> AccessHint() {
#ifdef _WIN32
  return {
      "an FTDI USB adapter is open in another program, which hides its serial number;",
      "  close that program, or unplug the adapter and plug it in again",
  };
#else
  return {
      "this user may not open the FTDI USB adapters; to let users of the group " +
          std::string(kUdevGroup) + " at them:",
      Format("  install the udev rule %s (it comes with tolvik),", kUdevRulePath),
      Format("  then: %s", kUdevReload),
      Format("  and join the group: sudo usermod -aG %s \"$USER\" (log in again)", kUdevGroup),
  };
#endif
}

#ifdef _WIN32
// The text shown in place of serial and description for an adapter that cannot be read; the reason
// it cannot be read differs by platform.
constexpr const char* kUnreadable = "(in use by another program)";
#else
constexpr const char* kUnreadable = "(access denied)";
#endif

// Four lowercase hex digits, zero-padded: 0x403 gives 0403.
std::string Hex4(uint16_t value) { return Format("%04x", value); }

void PrintTable(const std::vector<UsbAdapterInfo>& adapters, std::ostream& out) {
  out << Format("%-10s %-16s %s\n", "vid:pid", "serial", "description");
  for (const UsbAdapterInfo& a : adapters) {
    const std::string id = Hex4(a.vendorId) + ":" + Hex4(a.productId);
    if (a.accessible) {
      out << Format("%-10s %-16s %s\n", id.c_str(), a.serial.c_str(), a.description.c_str());
    } else {
      // An adapter that cannot be opened shows '?' for its serial, and its description is not
      // printed.
      out << Format("%-10s %-16s %s\n", id.c_str(), "?", kUnreadable);
    }
  }
}

void PrintJson(const std::vector<UsbAdapterInfo>& adapters, std::ostream& out) {
  // Unlike the table, the JSON lines carry serial and description even for an inaccessible
  // adapter, with accessible set to false.
  for (const UsbAdapterInfo& a : adapters) {
    out << JsonObject()
               .Text("event", "adapter")
               .Text("vendor_id", Hex4(a.vendorId))
               .Text("product_id", Hex4(a.productId))
               .Text("serial", a.serial)
               .Text("description", a.description)
               .Boolean("accessible", a.accessible)
               .Str()
        << '\n';
  }
}

class Explanations {
 public:
  Explanations(bool json, std::ostream& out, std::ostream& err)
      : json_(json), out_(out), err_(err) {}
  void Say(const std::string& line) {
    if (json_) {
      out_ << JsonObject().Text("event", "error").Text("text", line).Str() << '\n';
    } else {
      err_ << "tolvik: " << line << '\n';
    }
  }
  int End(int status) {
    if (json_) out_ << JsonObject().Text("event", "result").Number("status", status).Str() << '\n';
    out_.flush();
    err_.flush();
    return status;
  }

 private:
  bool json_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

int ReportAdapters(AdapterListing listing, const std::vector<UsbAdapterInfo>& adapters,
                   const std::string& error, bool json, std::ostream& out, std::ostream& err) {
  Explanations say(json, out, err);
  switch (listing) {
    case AdapterListing::kNoAdapters:
      say.Say(kNoAdapters);
      return say.End(kExitFailed);
    case AdapterListing::kFailed:
      say.Say(error);
      return say.End(kExitNotConnected);
    case AdapterListing::kAccessDenied:
      // Adapters that are there but may not be opened are still listed before the hint, and the
      // status is then not connected.
      json ? PrintJson(adapters, out) : PrintTable(adapters, out);
      for (const std::string& line : AccessHint()) say.Say(line);
      return say.End(kExitNotConnected);
    case AdapterListing::kFound:
      break;
  }
  json ? PrintJson(adapters, out) : PrintTable(adapters, out);
  bool someDenied = false;
  // When some adapters are readable and others are not, the status is still OK, but the hint is
  // given for the others.
  for (const UsbAdapterInfo& a : adapters) someDenied = someDenied || !a.accessible;
  if (someDenied) {
    for (const std::string& line : AccessHint()) say.Say(line);
  }
  return say.End(kExitOk);
}

}  // namespace tolvik
