/*
 * Reads and writes the counter file's text. ParseCounter goes line by line, skipping empty lines
 * and remarks and requiring each key exactly once with a plain decimal value, then refuses a zero
 * step and a last value that leaves no room for one more step. CounterText writes the three keys
 * in a form that ParseCounter reads back as the same counter.
 */
#include "stamp/CounterFile.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/Format.h"

namespace tolvik {

namespace {

constexpr const char* kKeys[] = {"next", "step", "last"};

std::optional<uint64_t> Decimal(const std::string& text) {
  // Only digits pass, so signs and blanks that strtoull would accept are refused first.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // errno catches values past UINT64_MAX, such as "18446744073709551616".
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

std::optional<Counter> ParseCounter(const std::string& text, std::string& error) {
  std::optional<uint64_t> found[3];
  std::istringstream in(text);
  uint32_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The value is everything after the first blank, so "next  5" with two blanks fails in
    // Decimal, and a line without a blank has no value.
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::optional<uint64_t> value =
        blank == std::string::npos ? std::nullopt : Decimal(line.substr(blank + 1));
    size_t k = 0;
    while (k < 3 && key != kKeys[k]) ++k;
    if (k == 3 || !value) {
      error = Format("line %u: \"%s\" is none of \"next N\", \"step S\", \"last M\"", number,
                     line.c_str());
      return std::nullopt;
    }
    if (found[k]) {
      error = Format("line %u: \"%s\" a second time", number, kKeys[k]);
      return std::nullopt;
    }
    found[k] = value;
  }
  for (size_t k = 0; k < 3; ++k) {
    if (!found[k]) {
      error = Format("no \"%s\" line", kKeys[k]);
      return std::nullopt;
    }
  }
  Counter counter{*found[0], *found[1], *found[2]};
  if (counter.step == 0) {
    error = "the step is 0: every board would get the same value";
    return std::nullopt;
  }
  // The next value after the last must still be written down.
  if (counter.last > UINT64_MAX - counter.step) {
    error = "the last value leaves no room for one more step";
    return std::nullopt;
  }
  return counter;
}

std::string CounterText(const Counter& counter) {
  return Format(
      "# tolvik stamp counter: the next board's value, the step, the last value allowed\n"
      "next %llu\nstep %llu\nlast %llu\n",
      static_cast<unsigned long long>(counter.next), static_cast<unsigned long long>(counter.step),
      static_cast<unsigned long long>(counter.last));
}

}  // namespace tolvik
