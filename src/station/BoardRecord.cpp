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
  }
  report_.LogLine(cp1252);
}

void BoardRecorder::Record(FlashOutcome& outcome, std::optional<uint32_t> board) {
  if (options_.logFile.empty() || !outcome.phase) return;
  JsonObject line;
  line.Text("time", UtcNow()).Text("dongle", options_.dongle.serial);
  if (board) line.Number("board", *board);
  line.Text("identity", identity_).Text("variant", options_.dongle.variant);
  line.Text("file", AbsolutePath(options_.file));
  std::string sha256;
  if (FileSha256(options_.file, sha256)) {
    line.Text("sha256", sha256);
  } else {
    line.Null("sha256");
  }
  line.Number("bytes", static_cast<int64_t>(outcome.bytesWritten));
  if (options_.dongle.Variant() == kLinVariant && WroteChecksumWord(outcome)) {
    line.Text("checksum_word", Format("0x%08X", ChecksumWord()));
  } else {
    line.Null("checksum_word");
  }
  line.Number("status", outcome.status);
  if (outcome.status != kExitOk) {
    line.Text("failed_phase", PhaseName(*outcome.phase));
  } else {
    line.Null("failed_phase");
  }
  double seconds = 0;
  for (const PhaseFigures& figures : outcome.phases) seconds += figures.seconds;
  line.Decimal("seconds", seconds);

  std::string error;
  if (!AppendLineDurably(options_.logFile, line.Str(), error)) {
    report_.CommandError("--log: " + error);
    if (outcome.status == kExitOk) outcome.status = kExitFailed;
  }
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
