#pragma once
#include <ostream>
#include <string>

#include "platform/JsonLine.h"
#include "report/FlashReport.h"

namespace tolvik {

// A flash as a program reads it: one JSON object a line on `out` for every log
// line, message box, command error, change of phase or whole percentage, and the
// result; nothing else goes to `out`. The events are described in README.md under
// "Machine-readable output".
class JsonReport final : public FlashReport {
 public:
  explicit JsonReport(std::ostream& out) : out_(out) {}

  void LogLine(const std::string& cp1252) override;
  void MessageBox(const std::string& cp1252) override;
  void Progress(FlashPhase phase, int percent) override;
  void CommandError(const std::string& utf8) override;
  void Note(const std::string& utf8) override;
  // The result will say "interrupted"; a program needs no notice before it.
  void Stopping(int) override {}
  void Result(const FlashOutcome& outcome) override;

 private:
  void Emit(const std::string& line);
  std::ostream& out_;
};

// The figures of the phases as JSON objects.
std::vector<JsonObject> PhaseFiguresJson(const std::vector<PhaseFigures>& phases);

}  // namespace tolvik
