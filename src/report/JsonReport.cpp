/*
 * Writes each flash event as a one-line JSON object carrying an "event" kind. Texts from the core
 * are converted from Windows-1252 to UTF-8 first, while the command's own texts go in as they are.
 * Every event goes out through Emit, which writes and flushes the line. Result builds its object
 * field by field and adds most fields only when they apply.
 */
#include "report/JsonReport.h"

#include "platform/Cp1252.h"

namespace tolvik {

// One object per phase, in the order given; no phases give an empty list.
std::vector<JsonObject> PhaseFiguresJson(const std::vector<PhaseFigures>& phases) {
  std::vector<JsonObject> objects;
  for (const PhaseFigures& figures : phases) {
    objects.push_back(JsonObject()
                          .Text("phase", PhaseName(figures.phase))
                          .Number("requests", figures.requests)
                          .Number("bytes", static_cast<int64_t>(figures.bytes))
                          .Decimal("seconds", figures.seconds));
  }
  return objects;
}

void JsonReport::LogLine(const std::string& cp1252) {
  Emit(JsonObject().Text("event", "log").Text("text", Cp1252ToUtf8(cp1252)).Str());
}

void JsonReport::MessageBox(const std::string& cp1252) {
  Emit(JsonObject().Text("event", "message").Text("text", Cp1252ToUtf8(cp1252)).Str());
}

void JsonReport::CommandError(const std::string& utf8) {
  Emit(JsonObject().Text("event", "error").Text("text", utf8).Str());
}

void JsonReport::Note(const std::string& utf8) {
  Emit(JsonObject().Text("event", "note").Text("text", utf8).Str());
}

void JsonReport::Progress(FlashPhase phase, int percent) {
  Emit(JsonObject()
           .Text("event", "progress")
           .Text("phase", PhaseName(phase))
           .Number("percent", percent)
           .Str());
}

void JsonReport::Result(const FlashOutcome& outcome) {
  JsonObject result;
  result.Text("event", "result").Number("status", outcome.status);
  // The key is always present: it is null when the command failed before it had a phase.
  if (outcome.phase) {
    result.Text("phase", PhaseName(*outcome.phase));
  } else {
    result.Null("phase");
  }
  // Bytes and seconds appear only on success; "verified" appears only as false, so its absence
  // means the flash was compared with the file.
  if (outcome.status == 0) {
    result.Number("bytes", static_cast<int64_t>(outcome.bytesWritten))
        .Decimal("seconds", outcome.seconds);
    if (!outcome.verified) result.Boolean("verified", false);
  }
  if (outcome.difference) {
    JsonObject difference;
    difference.Number("first", outcome.difference->first).Number("end", outcome.difference->end);
    // The page number is included only when the difference names one.
    if (outcome.difference->page) difference.Number("page", *outcome.difference->page);
    result.Object("difference", difference);
  }
  if (outcome.stamp) result.Text("stamp", *outcome.stamp);
  // Only a flag is written, not the signal's number.
  if (outcome.stopSignal != 0) result.Boolean("interrupted", true);
  if (outcome.outputFailed) result.Boolean("output_failed", true);
  if (outcome.status != 0 && !outcome.reason.empty()) result.Text("reason", outcome.reason);
  // "simulated" and "phases" are written on every result, the latter possibly as an empty array.
  result.Boolean("simulated", outcome.simulated);
  result.Objects("phases", PhaseFiguresJson(outcome.phases));
  if (outcome.modeledSeconds) result.Decimal("modeled_seconds", *outcome.modeledSeconds);
  Emit(result.Str());
}

void JsonReport::Emit(const std::string& line) {
  // Flushed line by line: a program following the stream sees each event at once.
  out_ << line << std::endl;
}

}  // namespace tolvik
