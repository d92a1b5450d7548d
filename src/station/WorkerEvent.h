#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvik {

// One line a worker wrote with --json, as the station needs it: the members that
// hold a text, a number, or an array of objects (the figures of the phases); other
// values are passed over.
struct WorkerEvent {
  std::map<std::string, std::string> texts;  // decoded, UTF-8
  std::map<std::string, double> numbers;
  std::map<std::string, std::vector<WorkerEvent>> lists;

  std::string Event() const { return Text("event"); }
  std::string Text(const std::string& key) const;
  std::optional<double> Number(const std::string& key) const;
};

// nullopt when `line` is not one JSON object.
std::optional<WorkerEvent> ParseWorkerEvent(const std::string& line);

// The worker's line with "dongle": SERIAL put first, for the station's own stream.
std::string WithDongle(const std::string& line, const std::string& serial);

}  // namespace tolvik
