/*
 * Checks the portable platform helpers. Windows-1252 text converts to UTF-8 and back, and
 * unassigned or broken input yields a replacement character instead of failing. Format follows
 * printf without cutting long output, and the virtual clock moves only when slept. The program
 * directory must be absolute and end in the separator.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/ProgramDirectory.h"
#include "platform/Utf8Path.h"

namespace tolvik {
namespace {

TEST(Cp1252Test, ConvertsTheTextsTheProgramShows) {
  struct Case {
    std::string cp1252;
    std::string utf8;
  } cases[] = {
      {"Can\xB4t read data", "Can\xC2\xB4t read data"},
      {"Inf&o \xFC" "ber PRAVEK...", "Inf&o \xC3\xBC" "ber PRAVEK..."},
      {"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(Cp1252Test, UnassignedAndBrokenInputDoNotCrash) {
  // 0x81 has no Windows-1252 character, so it becomes U+FFFD.
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82"), "?");     // cut-off sequence
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no Windows-1252 form
}

TEST(FormatTest, UsesPrintfFormats) {
  EXPECT_EQ(Format("   Erasing %d pages of 512 bytes each.", 12),
            "   Erasing 12 pages of 512 bytes each.");
  EXPECT_EQ(Format("%05X", 0x977FFu), "977FF");
  // 3000 characters check that the result is not cut at some fixed buffer size.
  EXPECT_EQ(Format("%s", std::string(3000, 'x').c_str()).size(), 3000u);
}

TEST(ClockTest, VirtualClockMovesOnlyWhenAsked) {
  VirtualClock clock(100);
  SetActiveClock(&clock);
  ActiveClock().SleepMs(200);
  // The clock starts at 100 and sleeps 200, so it reads 300: the sleep advances virtual time
  // instead of waiting.
  EXPECT_EQ(ActiveClock().TickMs(), 300u);
  // Clearing the active clock makes ActiveClock return some clock other than the one just set.
  SetActiveClock(nullptr);
  EXPECT_NE(&ActiveClock(), &clock);
}

TEST(ProgramDirectoryTest, EndsInTheSeparatorAndIsAbsolute) {
  const std::string dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(PathFromUtf8(dir).is_absolute()) << dir;
  EXPECT_EQ(dir.back(), kDirectorySeparator);
}

}  // namespace
}  // namespace tolvik
