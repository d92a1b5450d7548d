#include <gtest/gtest.h>

#include "platform/CommandLineQuoting.h"

namespace tolvik {
namespace {

// Each as the C runtime of a Windows program must split it back.
TEST(CommandLineQuotingTest, QuotesOnlyWhatNeedsItAndEscapesQuotesAndTheirBackslashes) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"tolvik.exe", "flash", "--simulate"}, "tolvik.exe flash --simulate"},
      {{"C:\\Program Files\\tolvik\\tolvik.exe"}, "\"C:\\Program Files\\tolvik\\tolvik.exe\""},
      {{"a", ""}, "a \"\""},
      {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
      // Backslashes are plain unless a quote follows, the closing one included.
      {{"C:\\dir\\"}, "C:\\dir\\"},
      {{"C:\\my dir\\"}, "\"C:\\my dir\\\\\""},
      {{"a\\\"b"}, "\"a\\\\\\\"b\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"Pr\xC3\xBC"
        "fstand"},
       "Pr\xC3\xBC"
       "fstand"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowsCommandLine(c.arguments), c.line);
}

}  // namespace
}  // namespace tolvik
