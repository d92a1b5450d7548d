/*
 * Turns fault-plan text, comma-separated items of KIND@N with an optional SERIAL: prefix, into the
 * SimFault list for one simulated dongle, and turns a fault back into text. ParseFaultPlan splits
 * the items and checks any serial against the bus. ParseOneFault looks each kind up in kFaultNames
 * and reads each number with ParseRequestNumber.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "link/Transport.h"
#include "platform/Format.h"
#include "sim/Simulator.h"

namespace tolvik {

namespace {

struct FaultName {
  const char* name;
  SimFaultKind kind;
};

// Parsing and FaultText both read this table. A kind missing from it prints as "?". kKnownKinds
// repeats the names for messages and must be kept in step by hand.
constexpr FaultName kFaultNames[] = {
    {"nak", SimFaultKind::kNak},
    {"dongle-timeout", SimFaultKind::kDongleTimeout},
    {"silence", SimFaultKind::kSilence},
    {"purge-error", SimFaultKind::kPurgeError},
    {"write-error", SimFaultKind::kWriteError},
    {"queue-error", SimFaultKind::kQueueError},
    {"read-error", SimFaultKind::kReadError},
    {"short-read", SimFaultKind::kShortRead},
    {"bad-checksum", SimFaultKind::kBadChecksum},
    {"unplug", SimFaultKind::kUnplug},
};

constexpr const char* kKnownKinds =
    "nak, dongle-timeout, silence, purge-error, write-error, queue-error, read-error, "
    "short-read, bad-checksum, unplug";

// Takes 1 to 10 plain digits and a value from 1 to UINT32_MAX; ten digits cannot overflow the
// 64-bit sum. "007" gives 7, while "0" and "4294967296" are refused and leave `number` unchanged.
bool ParseRequestNumber(const std::string& digits, uint32_t& number) {
  if (digits.empty() || digits.size() > 10) return false;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value == 0 || value > UINT32_MAX) return false;
  number = static_cast<uint32_t>(value);
  return true;
}

// Splits at the first '@', so "short-read@12" gives kShortRead at request 12. The kind must match
// exactly, without trimming, so " nak@1" is unknown. `fault` may be partly filled when 0 is
// returned.
int ParseOneFault(const std::string& item, SimFault& fault, std::string& error) {
  size_t at = item.find('@');
  if (at == std::string::npos) {
    error = Format("fault \"%s\" is not KIND@N", item.c_str());
    return 0;
  }
  std::string kind = item.substr(0, at);
  std::string number = item.substr(at + 1);
  bool known = false;
  for (const FaultName& entry : kFaultNames) {
    if (kind == entry.name) {
      fault.kind = entry.kind;
      known = true;
    }
  }
  if (!known) {
    error = Format("unknown fault kind \"%s\" (known: %s)", kind.c_str(), kKnownKinds);
    return 0;
  }
  if (!ParseRequestNumber(number, fault.request)) {
    error = Format("fault \"%s\": N must be a request number from 1", item.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

int ParseFaultPlan(const std::string& text, SimFaultPlan& plan, std::string& error) {
  return ParseFaultPlan(text, kDongleSerial, {kDongleSerial}, plan, error);
}

// Every item is checked, but only faults aimed at `serial`, bare or by prefix, are kept. Any bad
// item fails the whole text and leaves `plan` untouched. An empty text or a trailing comma yields
// an item with no '@' and is refused.
int ParseFaultPlan(const std::string& text, const std::string& serial,
                   const std::vector<std::string>& bus, SimFaultPlan& plan, std::string& error) {
  SimFaultPlan parsed;
  size_t begin = 0;
  while (true) {
    size_t comma = text.find(',', begin);
    std::string item =
        text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
    // "SERIAL:KIND@N" strikes one dongle of the bus; a bare "KIND@N" strikes each.
    const size_t colon = item.find(':');
    std::string target = serial;
    if (colon != std::string::npos) {
      target = item.substr(0, colon);
      item = item.substr(colon + 1);
      if (std::find(bus.begin(), bus.end(), target) == bus.end()) {
        error =
            Format("fault for \"%s\": no simulated dongle has that serial number", target.c_str());
        return 0;
      }
    }
    SimFault fault{};
    if (!ParseOneFault(item, fault, error)) return 0;
    if (target == serial) parsed.push_back(fault);
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  plan = std::move(parsed);
  return 1;
}

std::string FaultText(const SimFault& fault) {
  for (const FaultName& entry : kFaultNames) {
    if (entry.kind == fault.kind) return Format("%s@%u", entry.name, fault.request);
  }
  return Format("?@%u", fault.request);
}

const char* FaultKindNames() { return kKnownKinds; }

std::vector<std::string> SimulatedSerials(uint32_t count) {
  // The first is the serial number the program opens by default; the others follow
  // it, as a batch of dongles from one order would.
  const unsigned long first = std::strtoul(kDongleSerial, nullptr, 10);
  std::vector<std::string> serials;
  // Decimal numbers counting up from kDongleSerial: a count of 3 gives it and the next two, and a
  // count of 0 gives none.
  for (uint32_t i = 0; i < count; ++i) serials.push_back(std::to_string(first + i));
  return serials;
}

}  // namespace tolvik
