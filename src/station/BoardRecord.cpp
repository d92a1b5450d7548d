#include "station/BoardRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "image/Targets.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/JsonLine.h"
#include "link/Transport.h"
#include "platform/Sha256.h"
#include "session/ExitStatus.h"
#include "session/FlashOptions.h"
#include "state/ProjectState.h"

namespace tolvik {

namespace {

constexpr const char* kConnectedPrefix = "Connected to ";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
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
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal().string();
}

}  // namespace

void BoardRecorder::LogLine(const std::string& cp1252) {
  if (cp1252.rfind(kConnectedPrefix, 0) == 0) {
    identity_ = Trimmed(Cp1252ToUtf8(cp1252.substr(std::strlen(kConnectedPrefix))));
    // The dongle Start opened: the one named, or the only one found.
    serial_ = DongleSerial();
  }
  report_.LogLine(cp1252);
}

std::string BoardLineJson(const BoardLine& board) {
  JsonObject line;
  line.Text("time", UtcNow()).Text("dongle", board.dongle);
  if (board.board) line.Number("board", *board.board);
  line.Text("identity", board.identity).Text("variant", board.variant);
  line.Text("file", AbsolutePath(board.file));
  board.sha256 ? line.Text("sha256", *board.sha256) : line.Null("sha256");
  line.Number("bytes", static_cast<int64_t>(board.bytes));
  board.checksumWord ? line.Text("checksum_word", Format("0x%08X", *board.checksumWord))
                     : line.Null("checksum_word");
  line.Number("status", board.status);
  board.failedPhase ? line.Text("failed_phase", *board.failedPhase) : line.Null("failed_phase");
  line.Decimal("seconds", board.seconds);
  // A test run on the simulator must never pass for a real board in a station log.
  line.Boolean("simulated", board.simulated);
  board.reason ? line.Text("reason", *board.reason) : line.Null("reason");
  return line.Str();
}

void BoardRecorder::Record(FlashOutcome& outcome, std::optional<uint32_t> board) {
  if (options_.logFile.empty() || !outcome.phase || outcome.phases.empty()) return;
  BoardLine line;
  line.dongle = serial_.empty() ? options_.dongle.serial : serial_;
  line.board = board;
  line.identity = identity_;
  line.variant = options_.dongle.variant;
  line.file = options_.file;
  // The bytes the download read, not what lies on the disk now.
  line.sha256 = outcome.fileSha256;
  line.bytes = outcome.bytesWritten;
  if (options_.dongle.Variant() == kLinVariant && WroteChecksumWord(outcome)) {
    line.checksumWord = ChecksumWord();
  }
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
    }
  }
}

std::optional<std::string> BoardLogProblem(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return Format("--log: cannot open \"%s\": %s", path.c_str(), std::strerror(errno));
  ::close(fd);
  return std::nullopt;
}

int AppendLineDurably(const std::string& path, const std::string& line, std::string& error) {
  const std::string whole = line + "\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Format("cannot open \"%s\": %s", path.c_str(), std::strerror(errno));
    return 0;
  }
  // One write: with O_APPEND the kernel puts the whole line at the end at once, so
  // lines of processes writing side by side never interleave.
  ssize_t written = -1;
  do {
    written = ::write(fd, whole.data(), whole.size());
  } while (written < 0 && errno == EINTR);
  const int writeErrno = errno;
  const bool wholeLine = written == static_cast<ssize_t>(whole.size());
  const bool synced = wholeLine && ::fsync(fd) == 0;
  const int syncErrno = errno;
  ::close(fd);
  if (!wholeLine) {
    error = written < 0 ? Format("cannot write \"%s\": %s", path.c_str(), std::strerror(writeErrno))
                        : Format("wrote only part of a line to \"%s\"", path.c_str());
    return 0;
  }
  if (!synced) {
    error = Format("cannot flush \"%s\" to disk: %s", path.c_str(), std::strerror(syncErrno));
    return 0;
  }
  return 1;
}

}  // namespace tolvik
