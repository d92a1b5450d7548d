#include <gtest/gtest.h>

#include "platform/VisibleText.h"

namespace tolvik {
namespace {

struct Shown {
  std::string text;
  std::string visible;
};

TEST(VisibleText, MakesEveryControlCharacterVisibleAndKeepsTheRest) {
  const Shown cases[] = {
      {"plain.hex", "plain.hex"},
      {"esc\x1b[31mRED\x1b]0;PWNED\a\nnew.hex", "esc\\e[31mRED\\e]0;PWNED\\a\\nnew.hex"},
      {std::string("a\0b", 3), "a\\0b"},
      {"tab\there\r\b\f\v", "tab\\there\\r\\b\\f\\v"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      // UTF-8 letters stay; C1 controls (CSI is U+009B) do not.
      {"Entw\xC3\xBCrfe \xE2\x82\xAC \xF0\x9F\x98\x80",
       "Entw\xC3\xBCrfe \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xC2\x9B"
       "2J",
       "\\u009b2J"},
      // Bytes that are no UTF-8: a lone 8-bit CSI, a cut sequence, an overlong one.
      {"\x9b"
       "2J \xE2\x82 \xC0\xAF",
       "\\x9b2J \\xe2\\x82 \\xc0\\xaf"},
      {"C:\\fw\\app.hex", "C:\\fw\\app.hex"},
  };
  for (const Shown& c : cases) {
    EXPECT_EQ(VisibleText(c.text), c.visible) << c.text;
    EXPECT_EQ(NameInMessage(c.text).find_first_of("\r\n"), std::string::npos) << c.text;
  }
}

TEST(VisibleText, LinesKeepTheirLineFeedsOnly) {
  EXPECT_EQ(VisibleLines("Error at 0x0 - 0x10\n Download aborted.\x1b[2J\r\n"),
            "Error at 0x0 - 0x10\n Download aborted.\\e[2J\\r\n");
  // A name keeps its other control characters for the edge that shows it.
  EXPECT_EQ(NameInMessage("a\x1b\nb\rc"), "a\x1b\\nb\\rc");
}

}  // namespace
}  // namespace tolvik
