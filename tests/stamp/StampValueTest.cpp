/*
 * Checks how a stamp value becomes bytes at a place on the board. Each case first parses the value
 * text with ParseStampValue, then hands it with a StampPlace to StampBytes, which lays it out in
 * the place's size and form or refuses it. StampText gives the value back as the text the place's
 * form shows it. Both parsers and StampBytes report a refusal through the caller's error string.
 * ParseStampPlace reads the "address:size" text that names a place.
 */
#include <gtest/gtest.h>

#include "stamp/StampPlace.h"
#include "stamp/StampValue.h"

namespace tolvik {
namespace {

// Every case shares the address 0x7F00, so only the size and the form vary between cases.
StampPlace Place(uint32_t size, StampForm form) { return StampPlace{0x7F00, size, form}; }

struct BytesCase {
  const char* name;
  StampPlace place;
  const char* value;
  std::vector<uint8_t> bytes;
  // What StampText shows for the value in this place: "123" in six text bytes reads back "000123",
  // and hex bytes come back in upper case.
  const char* text;
};

class StampBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(StampBytesTest, PlacesTheValueInItsForm) {
  const BytesCase& c = GetParam();
  std::string error;
  const std::optional<StampValue> value = ParseStampValue(c.value, error);
  ASSERT_TRUE(value) << error;
  // The same error string is reused, so a refusal here overwrites anything the parse left.
  const auto bytes = StampBytes(c.place, *value, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(*bytes, c.bytes);
  EXPECT_EQ(StampText(c.place, *value), c.text);
}

// 305419896 is 0x12345678, so little endian gives 78 56 34 12 and big endian 12 34 56 78. 258 is
// 0x0102, which lands in the last two of sixteen big-endian bytes.
INSTANTIATE_TEST_SUITE_P(
    Forms, StampBytesTest,
    ::testing::Values(
        BytesCase{"Little",
                  Place(4, StampForm::kLittleEndian),
                  "305419896",
                  {0x78, 0x56, 0x34, 0x12},
                  "305419896"},
        BytesCase{"Big",
                  Place(4, StampForm::kBigEndian),
                  "305419896",
                  {0x12, 0x34, 0x56, 0x78},
                  "305419896"},
        BytesCase{
            "Text", Place(6, StampForm::kText), "123", {'0', '0', '0', '1', '2', '3'}, "000123"},
        BytesCase{"TextFull", Place(3, StampForm::kText), "999", {'9', '9', '9'}, "999"},
        BytesCase{"OneByte", Place(1, StampForm::kLittleEndian), "255", {0xFF}, "255"},
        BytesCase{"SixteenBytesBig",
                  Place(16, StampForm::kBigEndian),
                  "258",
                  {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2},
                  "258"},
        BytesCase{"HexBytesAsWritten",
                  Place(6, StampForm::kBigEndian),
                  "00:1a:2B:3c:4D:5E",
                  {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                  "00:1A:2B:3C:4D:5E"}),
    [](const auto& info) { return info.param.name; });

// Every value here parses; only StampBytes refuses it, and the exact error text is checked.
TEST(StampBytesRefusal, ValuesThatDoNotFitAreRefusedNamingWhy) {
  const struct {
    StampPlace place;
    const char* value;
    const char* error;
  } cases[] = {
      {Place(1, StampForm::kLittleEndian), "256", "256 does not fit in 1 bytes"},
      {Place(3, StampForm::kText), "1000", "1000 has more than 3 digits"},
      {Place(4, StampForm::kLittleEndian), "00:11:22", "3 bytes where the stamp takes 4"},
      {Place(3, StampForm::kText), "00:11:22",
       "hexadecimal bytes cannot be written as decimal text (--stamp-format text)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    const std::optional<StampValue> value = ParseStampValue(c.value, error);
    ASSERT_TRUE(value) << error;
    EXPECT_FALSE(StampBytes(c.place, *value, error));
    EXPECT_EQ(error, c.error);
  }
}

// The last text is 2^64, one more than the largest 64-bit unsigned value.
TEST(StampValueParse, RefusesWhatIsNoValue) {
  for (const char* text :
       {"", "12a", "-1", "0x12", "1 2", "00:1", "00:11:", ":00", "0g:11", "18446744073709551616"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ParseStampValue(text, error));
    EXPECT_NE(error.find("is no value"), std::string::npos) << error;
  }
}

// The address may be hex with 0x or decimal. The size must be 1 to 16, and an address above 32
// bits is refused.
TEST(StampPlaceParse, TakesAddressAndSize) {
  std::string error;
  const auto hex = ParseStampPlace("0x7F00:4", error);
  ASSERT_TRUE(hex) << error;
  EXPECT_EQ(hex->address, 0x7F00u);
  EXPECT_EQ(hex->size, 4u);
  const auto decimal = ParseStampPlace("1024:16", error);
  ASSERT_TRUE(decimal) << error;
  EXPECT_EQ(decimal->address, 1024u);
  for (const char* text :
       {"0x7F00", "0x7F00:0", "0x7F00:17", "zz:4", ":4", "0x100000000:4", "0x7F00:-1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseStampPlace(text, error));
  }
}

}  // namespace
}  // namespace tolvik
