/*
 * Checks JsonString and the JsonObject builder. Quotes, backslashes and control characters are
 * escaped, and bytes that are not valid UTF-8 become U+FFFD. Members appear in the order they were
 * added, nested objects and lists included.
 */
#include <gtest/gtest.h>

#include "platform/JsonLine.h"

namespace tolvik {
namespace {

TEST(JsonLine, StringsAreEscapedAndAlwaysUtf8) {
  struct Case {
    std::string in;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a \n b\r\tc", "\"a \\n b\\r\\tc\""},
      {std::string("\x01\x1F", 2), "\"\\u0001\\u001f\""},
      {"Can\u00B4t \u20AC \U0001F600", "\"Can\u00B4t \u20AC \U0001F600\""},
      // A file name need not be UTF-8; the stream must be.
      {"bad\xB4name", "\"bad\uFFFDname\""},
      {"\xE2\x82", "\"\uFFFD\""},        // a sequence cut short: one replacement
      {"\xC0\xAF", "\"\uFFFD\uFFFD\""},  // an overlong '/'
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.in), c.json) << c.in;
    // The same escaping applies to a text member inside an object.
    EXPECT_EQ(JsonObject().Text("t", c.in).Str(), "{\"t\":" + c.json + "}") << c.in;
  }
}

TEST(JsonLine, ObjectsListTheirMembersInOrder) {
  // The expected numbers fit rounding to three decimals with trailing zeros dropped: 2.0804 gives
  // 2.08 and 0.0456 gives 0.046. An empty object gives {} and an empty list still prints [].
  EXPECT_EQ(JsonObject()
                .Text("event", "result")
                .Number("status", -1)
                .Decimal("seconds", 2.0804)
                .Boolean("ok", false)
                .Null("phase")
                .Objects("phases", {JsonObject().Decimal("seconds", 0.0456), JsonObject()})
                .Object("total", JsonObject().Number("bytes", 1))
                .Texts("failed_dongles", {"90477967", "90477968"})
                .Objects("none", {})
                .Str(),
            "{\"event\":\"result\",\"status\":-1,\"seconds\":2.08,\"ok\":false,\"phase\":null,"
            "\"phases\":[{\"seconds\":0.046},{}],\"total\":{\"bytes\":1},"
            "\"failed_dongles\":[\"90477967\",\"90477968\"],\"none\":[]}");
  EXPECT_EQ(JsonObject().Str(), "{}");
}

}  // namespace
}  // namespace tolvik
