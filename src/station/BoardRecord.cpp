#include "station/BoardRecord.h"

#include <cstring>
#include <filesystem>

#include "image/LoadedFiles.h"
#include "image/Targets.h"
#include "link/Transport.h"
#include "platform/Cp1252.h"
#include "platform/DurableAppend.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"
#include "platform/Sha256.h"
#include "platform/UtcTime.h"
#include "platform/Utf8Path.h"
#include "session/ExitStatus.h"
#include "session/FlashOptions.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

constexpr const char* kConnectedLinePrefix = "Connected to ";

std::string BlanksTrimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool WroteChecksumWord(const FlashOutcome& outcome) {
  for (const PhaseFigures& figures : outcome.phases) {
    if (figures.phase == FlashPhase::kChecksumWord) return true;
  }
  return false;
}

// The word the LIN download put at image offset 0x14, least significant byte first.
uint32_t ChecksumWord() {
  uint32_t word = 0;
  for (size_t i = 0; i < 4; ++i) {
    word |= uint32_t{projectState.FlashImage[kChecksumWordOffset + i]} << (8 * i);
  }
  return word;
}

std::string AbsolutePath(const std::string& path) {
  if (path == kStandardInputPath) return FirmwareFileName(path);
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), ignored);
  return absolute.empty() ? path : Utf8FromPath(absolute.lexically_normal());
}

}  // namespace

void BoardRecorder::LogLine(const std::string& cp1252) {
  if (cp1252.rfind(kConnectedLinePrefix, 0) == 0) {
    identity_ = BlanksTrimmed(Cp1252ToUtf8(cp1252.substr(std::strlen(kConnectedLinePrefix))));
    // The dongle Start opened: the one named, or the only one found.
    serial_ = DongleSerial();
  }
  report_.LogLine(cp1252);
}

std::string BoardLineJson(const BoardLine& board) {
  JsonObject line;
  line.Text("time", UtcTimeText()).Text("dongle", board.dongle);
  if (board.board) line.Number("board", *board.board);
  line.Text("identity", board.identity).Text("variant", board.variant);
  // One file: "file" and "sha256". Several: both null, and "files" lists each
  // with its own, so that a reader of one file's lines never takes one of several
  // files for the whole image.
  if (board.files.size() <= 1) {
    const BoardLine::File one = board.files.empty() ? BoardLine::File{} : board.files.front();
    line.Text("file", AbsolutePath(one.path));
    one.sha256 ? line.Text("sha256", *one.sha256) : line.Null("sha256");
  } else {
    std::vector<JsonObject> files;
    for (const BoardLine::File& file : board.files) {
      JsonObject entry;
      entry.Text("file", AbsolutePath(file.path));
      file.sha256 ? entry.Text("sha256", *file.sha256) : entry.Null("sha256");
      files.push_back(std::move(entry));
    }
    line.Null("file").Null("sha256").Objects("files", files);
  }
  line.Number("bytes", static_cast<int64_t>(board.bytes));
  board.checksumWord ? line.Text("checksum_word", Format("0x%08X", *board.checksumWord))
                     : line.Null("checksum_word");
  // Only where a stamp was asked for: the lines of other lines stay as they were.
  if (board.stamp) line.Text("stamp", *board.stamp);
  line.Number("status", board.status);
  board.failedPhase ? line.Text("failed_phase", *board.failedPhase) : line.Null("failed_phase");
  line.Decimal("seconds", board.seconds);
  // A test run on the simulator must never pass for a real board in a station log.
  line.Boolean("simulated", board.simulated);
  board.reason ? line.Text("reason", *board.reason) : line.Null("reason");
  return line.Str();
}

void BoardRecorder::Record(FlashOutcome& outcome, std::optional<uint32_t> board) {
  // A board that spent a value has its line, even when it failed before its phases
  // began.
  if (options_.logFile.empty() || !outcome.phase) return;
  if (outcome.phases.empty() && !outcome.stamp) return;
  BoardLine line;
  line.dongle = serial_.empty() ? options_.dongle.serial : serial_;
  line.board = board;
  line.identity = identity_;
  line.variant = options_.dongle.variant;
  // The bytes the download read, not what lies on the disk now.
  for (size_t i = 0; i < options_.files.size(); ++i) {
    line.files.push_back({options_.files[i].path,
                          i < outcome.fileSha256s.size() ? outcome.fileSha256s[i] : std::nullopt});
  }
  line.bytes = outcome.bytesWritten;
  if (options_.dongle.Variant() == kLinVariant && WroteChecksumWord(outcome)) {
    line.checksumWord = ChecksumWord();
  }
  line.stamp = outcome.stamp;
  line.status = outcome.status;
  if (outcome.status != kExitOk) {
    line.failedPhase = PhaseName(*outcome.phase);
    if (!outcome.reason.empty()) line.reason = outcome.reason;
  }
  for (const PhaseFigures& figures : outcome.phases) line.seconds += figures.seconds;
  line.simulated = outcome.simulated;

  std::string error;
  if (!AppendLineDurably(options_.logFile, BoardLineJson(line), error)) {
    report_.CommandError("--log: " + error);
    if (outcome.status == kExitOk) {
      outcome.status = kExitFailed;
      outcome.reason = "--log: " + error;
      outcome.outputFailed = true;
      outcome.recordLost = true;
    }
  }
}

std::optional<std::string> BoardLogProblem(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string error;
  if (!TryOpenForAppend(path, error)) return "--log: " + error;
  return std::nullopt;
}

}  // namespace tolvik
