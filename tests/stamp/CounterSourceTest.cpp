/*
 * Checks counter text parsing, the counter source that hands out one value per take and rewrites
 * the file each time, and the list source that hands out one line per take. The counter file holds
 * next, step and last. Each take writes next plus step back to disk, and a file moved backwards,
 * unreadable, read-only or a folder yields no value and is left as it was. The list source checks
 * every line when it opens and marks each taken line in the file with "# taken:".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/ScratchDir.h"
#include "stamp/CounterFile.h"
#include "stamp/CounterSource.h"
#include "stamp/ListSource.h"

namespace tolvik {
namespace {

using e2e::ScratchDir;

// Binary mode keeps any CR bytes, so the comparisons see the file exactly as written.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream truncates the file and is closed at the end of the statement, before the
  // next read.
  std::ofstream(path, std::ios::binary) << text;
}

// Four little-endian bytes at 0x7F00, used wherever the stamp size does not matter.
const StampPlace kFour{0x7F00, 4, StampForm::kLittleEndian};

TEST(CounterFile, RefusesADamagedCounterAtItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"next 5\nstep 1\n", "no \"last\" line"},
      {"next 5\nstep x\nlast 9\n",
       "line 2: \"step x\" is none of \"next N\", \"step S\", \"last M\""},
      {"next 5\nnext 6\nstep 1\nlast 9\n", "line 2: \"next\" a second time"},
      {"next 5\nstep 0\nlast 9\n", "the step is 0: every board would get the same value"},
      {"next 5\nstep 2\nlast 18446744073709551615\n",
       "the last value leaves no room for one more step"},
      {"nex", "line 1: \"nex\" is none of \"next N\", \"step S\", \"last M\""},
      {"", "no \"next\" line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseCounter(c.text, error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // Accepts a '#' comment line, CRLF line ends, a blank line and a last line with no newline.
  const auto counter = ParseCounter("# made by hand\r\nnext 7\r\n\r\nstep 3\nlast 100", error);
  ASSERT_TRUE(counter) << error;
  EXPECT_EQ(counter->next, 7u);
  EXPECT_EQ(counter->step, 3u);
  EXPECT_EQ(counter->last, 100u);
}

TEST(CounterSource, EachTakeIsOnTheDiskAndTheLastValueIsTheLast) {
  ScratchDir dir;
  const std::string path = dir / "line.cnt";
  WriteText(path, CounterText(Counter{10, 5, 20}));
  CounterSource counter(path, kFour);
  // With step 5 the values are 10, 15 and 20. Peek before each Take shows the same value, so
  // peeking does not use it up.
  for (uint64_t expected : {10u, 15u, 20u}) {
    EXPECT_EQ(counter.Peek().value->number, expected);
    const StampTake take = counter.Take();
    ASSERT_TRUE(take.value) << take.error;
    EXPECT_EQ(take.value->number, expected);
    std::string error;
    EXPECT_EQ(ParseCounter(ReadText(path), error)->next, expected + 5);
  }
  // 20 + 5 = 25 is past the last value of 20, so the source is used up.
  const StampTake none = counter.Take();
  EXPECT_FALSE(none.value);
  EXPECT_EQ(none.error,
            "--stamp-counter " + path + ": no values left (next 25 is past the last, 20)");
  // Nothing but the counter is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(CounterSource, RefusesACounterChangedByHandOrTooLargeForTheStamp) {
  ScratchDir dir;
  const std::string path = dir / "line.cnt";
  WriteText(path, CounterText(Counter{10, 1, 100}));
  CounterSource counter(path, kFour);
  ASSERT_TRUE(counter.Take().value);
  ASSERT_TRUE(counter.Take().value);
  // Another station moving it on is fine; set back by hand it would give 11 twice.
  WriteText(path, CounterText(Counter{15, 1, 100}));
  // After taking 10 and 11 the file held 12; moved forward to 15, the next take simply continues
  // from there.
  EXPECT_EQ(counter.Take().value->number, 15u);
  WriteText(path, CounterText(Counter{11, 1, 100}));
  // The file now says 11, below the 16 this source wrote, so the take is refused and the file
  // keeps the 11 that was written by hand.
  StampTake back = counter.Take();
  EXPECT_FALSE(back.value);
  EXPECT_NE(back.error.find("changed by hand"), std::string::npos) << back.error;
  EXPECT_EQ(ParseCounter(ReadText(path), back.error)->next, 11u);

  WriteText(path, CounterText(Counter{70000, 1, 80000}));
  CounterSource twoBytes(path, StampPlace{0x7F00, 2, StampForm::kLittleEndian});
  const StampTake large = twoBytes.Take();
  // 70000 exceeds 65535, the largest value two bytes hold; the refusal leaves next at 70000, so
  // the value is not used up.
  EXPECT_FALSE(large.value);
  EXPECT_NE(large.error.find("70000 does not fit in 2 bytes"), std::string::npos) << large.error;
  std::string error;
  EXPECT_EQ(ParseCounter(ReadText(path), error)->next, 70000u);
}

TEST(CounterSource, AMissingOrDamagedCounterGivesNothing) {
  ScratchDir dir;
  CounterSource missing(dir / "none.cnt", kFour);
  EXPECT_FALSE(missing.Take().value);
  EXPECT_FALSE(missing.Peek().value);
  WriteText(dir / "bad.cnt", "next 1\nstep 1\nlast\n");
  CounterSource damaged(dir / "bad.cnt", kFour);
  const StampTake take = damaged.Take();
  EXPECT_FALSE(take.value);
  EXPECT_NE(take.error.find("line 3"), std::string::npos) << take.error;
  EXPECT_EQ(ReadText(dir / "bad.cnt"), "next 1\nstep 1\nlast\n");
  WriteText(dir / "kept.cnt", CounterText(Counter{3, 1, 9}));
  std::filesystem::permissions(dir / "kept.cnt", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
  // Without write permission the take is refused and the file is not touched.
  const StampTake readOnly = CounterSource(dir / "kept.cnt", kFour).Take();
  EXPECT_FALSE(readOnly.value);
  EXPECT_NE(readOnly.error.find("is read-only"), std::string::npos) << readOnly.error;
  EXPECT_EQ(ReadText(dir / "kept.cnt"), CounterText(Counter{3, 1, 9}));
  std::filesystem::create_directory(dir / "folder.cnt");
  // A folder at the counter path also gives no value.
  EXPECT_FALSE(CounterSource(dir / "folder.cnt", kFour).Take().value);
}

TEST(ListSource, TakesEachLineOnceAndRefusesABadLineBeforeTheFirst) {
  ScratchDir dir;
  const std::string path = dir / "macs.txt";
  const StampPlace six{0x7F00, 6, StampForm::kBigEndian};
  WriteText(path, "# MAC addresses\n00:1A:2B:3C:4D:01\n\n00:1A:2B:3C:4D:02\n");
  std::string error;
  std::unique_ptr<ListSource> list = ListSource::Open(path, six, error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->Take().value->bytes, (std::vector<uint8_t>{0, 0x1A, 0x2B, 0x3C, 0x4D, 1}));
  // The taken line is replaced in place by "# taken: " plus its text, and the comment and blank
  // lines around it are kept.
  EXPECT_EQ(ReadText(path), "# MAC addresses\n# taken: 00:1A:2B:3C:4D:01\n\n00:1A:2B:3C:4D:02\n");
  EXPECT_EQ(list->Peek().value->bytes.back(), 2);
  EXPECT_EQ(list->Take().value->bytes.back(), 2);
  const StampTake none = list->Take();
  EXPECT_FALSE(none.value);
  EXPECT_EQ(none.error, "--stamp-list " + path + ": no values left");

  WriteText(path, "1\n2\n00:11\n4\n");
  EXPECT_FALSE(ListSource::Open(path, kFour, error));
  EXPECT_EQ(error, "--stamp-list " + path + ":3: 2 bytes where the stamp takes 4");
  WriteText(path, "1\n70000x\n");
  EXPECT_FALSE(ListSource::Open(path, kFour, error));
  EXPECT_NE(error.find(":2: \"70000x\" is no value"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolvik
