/*
 * Hands out stamp values from a list file with one value per line. Taking a value puts "# taken: "
 * in front of its line, turning it into a remark that later reads skip, so the first line that is
 * neither empty nor a remark is always the next value. FirstUntakenLine does the scan; Open checks
 * every line before any is taken; Take locks the file, marks the line and rewrites the file; Peek
 * and Problem find the same line without changing the file.
 */
#include "stamp/ListSource.h"

#include "platform/Format.h"
#include "platform/LockedFile.h"
#include "platform/RegularFile.h"

namespace tolvik {

namespace {

// A shift's worth of MAC addresses or serial numbers with room to spare.
constexpr size_t kMostListBytes = 16 * 1024 * 1024;
constexpr const char* kTakenMark = "# taken: ";

std::string ListPrefixed(const std::string& path, const std::string& text) {
  return "--stamp-list " + path + ":" + text;
}

// Strips a carriage return and outer blanks and tabs; a line of blanks only becomes empty.
std::string Trimmed(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// `number` counts every line from 1, remarks included, so errors name the file's own line. `start`
// is the offset of the untrimmed line, so the mark goes before any leading blanks. With checkAll
// false the scan stops at the first value; with true every line is checked but the first value is
// still returned. A bad line returns a ListLine whose number is 0.
ListLine FirstUntakenLine(const std::string& text, const StampPlace& place, std::string& error,
                          bool checkAll) {
  ListLine first;
  uint32_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    const std::string line = Trimmed(text.substr(start, end - start));
    const size_t lineStart = start;
    // When the last line has no newline this passes the text's end and ends the loop.
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::string why;
    std::optional<StampValue> value = ParseStampValue(line, why);
    // A value that parses but does not fit the place counts as a bad line.
    if (value && !StampBytes(place, *value, why)) value.reset();
    if (!value) {
      error = Format("%u: %s", number, why.c_str());
      return ListLine{};
    }
    if (first.number == 0) first = ListLine{number, *value, lineStart};
    if (!checkAll) break;
  }
  return first;
}

namespace {

// The list's first line not yet taken, or false with the refusal in `error`: a bad
// line, or none left.
bool NextUntakenLine(const std::string& path, const std::string& text, const StampPlace& place,
                     ListLine& line, std::string& error) {
  std::string why;
  line = FirstUntakenLine(text, place, why, /*checkAll=*/false);
  // A number of 0 without an error means every line was empty, a remark or taken.
  if (why.empty() && line.number != 0) return true;
  error = why.empty() ? "--stamp-list " + path + ": no values left" : ListPrefixed(path, why);
  return false;
}

}  // namespace

std::unique_ptr<ListSource> ListSource::Open(const std::string& path, const StampPlace& place,
                                             std::string& error) {
  std::string text;
  const FileReadResult read = ReadRegularFile(path, kMostListBytes, text);
  if (read != FileReadResult::kRead) {
    error = "--stamp-list: " + DescribeFileRead(read, path, kMostListBytes);
    return nullptr;
  }
  std::string why;
  // A bad line anywhere refuses the list, even one well after the next value.
  FirstUntakenLine(text, place, why, /*checkAll=*/true);
  if (!why.empty()) {
    error = ListPrefixed(path, why);
    return nullptr;
  }
  return std::unique_ptr<ListSource>(new ListSource(path, place));
}

StampTake ListSource::Take() {
  StampTake take;
  std::optional<LockedFile> file = LockedFile::Lock(path_, kStampLockWaitMs, take.error);
  std::string text;
  if (!file || !file->Read(text, take.error)) {
    take.error = "--stamp-list: " + take.error;
    return take;
  }
  ListLine line;
  if (!NextUntakenLine(path_, text, place_, line, take.error)) return take;
  // For the text "# taken: 5\n6\n" the untaken line starts at offset 11, and the text becomes "#
  // taken: 5\n# taken: 6\n".
  text.insert(line.start, kTakenMark);
  if (!file->Replace(text, take.error)) {
    take.error = "--stamp-list: " + take.error;
    return take;
  }
  take.value = line.value;
  return take;
}

std::string ListSource::Problem() {
  std::string error;
  // The lock is a temporary that is destroyed at the end of this statement, so the Peek below runs
  // outside it.
  if (!LockedFile::Lock(path_, kStampLockWaitMs, error)) return "--stamp-list: " + error;
  const StampTake next = Peek();
  return next.value ? std::string() : next.error;
}

StampTake ListSource::Peek() {
  StampTake take;
  std::string text;
  const FileReadResult read = ReadRegularFile(path_, kMostListBytes, text);
  if (read != FileReadResult::kRead) {
    take.error = "--stamp-list: " + DescribeFileRead(read, path_, kMostListBytes);
    return take;
  }
  ListLine line;
  if (!NextUntakenLine(path_, text, place_, line, take.error)) return take;
  take.value = line.value;
  return take;
}

}  // namespace tolvik
