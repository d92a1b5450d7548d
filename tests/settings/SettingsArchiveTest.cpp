/*
 * Pins the byte layout of the saved settings. It holds four 4-byte flags, the HEX path, a one-byte
 * port, the 4-byte configured word, the browser and help paths, and a 4-byte checksum source. Each
 * string is led by a length prefix that grows with the length. Tests encode known values, compare
 * the bytes and decode them back. They also check that DecodeSettings returns 0 for truncated or
 * damaged input and 1 otherwise.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsArchive.h"

namespace tolvik {
namespace {

// Each value is cut to one byte; values above 127 keep their bit pattern as char.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

PersistedSettings ExampleSettings() {
  PersistedSettings s;
  s.massEraseEnabled = 1;
  s.verifyEnabled = 1;
  s.programEnabled = 1;
  s.autoClear = 0;
  s.hexFilePath = "a\\b.hex1";
  s.commPort = 1;
  s.configured = 1;
  s.browserPath = "IEXPLORE.EXE";
  s.helpPath = "c:\\ozk";
  s.checksumSource = 0;
  return s;
}

TEST(SettingsArchiveTest, WritesTheFiftyFourByteExampleAndReadsItBack) {
  // 16 flag bytes, 1+8 for the HEX path, 1 for the port, 4 for configured, 1+12 and 1+6 for the
  // two paths and 4 for the checksum source add up to 54.
  const std::string expected = Bytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8}) +
                               "a\\b.hex1" + Bytes({1, 1, 0, 0, 0, 12}) + "IEXPLORE.EXE" +
                               Bytes({6}) + "c:\\ozk" + Bytes({0, 0, 0, 0});
  ASSERT_EQ(expected.size(), 54u);
  EXPECT_EQ(EncodeSettings(ExampleSettings()), expected);

  PersistedSettings read;
  // Encoding the decoded settings again must give the same bytes, so nothing is lost in decoding.
  ASSERT_EQ(DecodeSettings(expected, read), 1);
  EXPECT_EQ(EncodeSettings(read), expected);
}

TEST(SettingsArchiveTest, KeepsVerifyBeforeProgramAndEveryFieldApart) {
  PersistedSettings s;
  s.massEraseEnabled = 0x11;
  s.verifyEnabled = 0x22;
  s.programEnabled = 0x33;
  s.autoClear = 0x44;
  s.commPort = 0xFE;
  s.configured = 0x01020304;
  s.checksumSource = 0xA0B0C0D0;
  const std::string bytes = EncodeSettings(s);
  // Distinct values show the order mass erase, verify, program, auto-clear. The empty HEX path is
  // one 0 byte and port 0xFE one byte. Configured and checksumSource are written low byte first.
  EXPECT_EQ(bytes, Bytes({0x11, 0, 0, 0,    0x22, 0, 0, 0, 0x33, 0, 0,    0,    0x44, 0,
                          0,    0, 0, 0xFE, 4,    3, 2, 1, 0,    0, 0xD0, 0xC0, 0xB0, 0xA0}));
  PersistedSettings read;
  ASSERT_EQ(DecodeSettings(bytes, read), 1);
  EXPECT_EQ(read.verifyEnabled, 0x22u);
  EXPECT_EQ(read.programEnabled, 0x33u);
  EXPECT_EQ(read.commPort, 0xFE);
  EXPECT_EQ(read.configured, 0x01020304u);
  EXPECT_EQ(read.checksumSource, 0xA0B0C0D0u);
}

TEST(SettingsArchiveTest, StringLengthClassesRoundTrip) {
  // The cases sit on each edge of the length forms. Up to 254 the length is a single byte. From
  // 255 it is 0xFF then a 16-bit length, low byte first, so 256 becomes FF 00 01. From 0xFFFE it
  // is 0xFF, FFFF and a 32-bit length, so 70000 becomes 70 11 01 00.
  struct Case {
    size_t length;
    std::string prefix;
  } cases[] = {
      {0, Bytes({0x00})},
      {1, Bytes({0x01})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {256, Bytes({0xFF, 0x00, 0x01})},
      {0xFFFD, Bytes({0xFF, 0xFD, 0xFF})},
      {0xFFFE, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    PersistedSettings s;
    // Every byte value, 0xB4 and 0xFF included, is text and survives.
    for (size_t i = 0; i < c.length; ++i) s.hexFilePath.push_back(static_cast<char>(i * 7 + 1));
    s.helpPath = "x";
    const std::string bytes = EncodeSettings(s);
    // The string starts at byte 16, right after the four flags.
    EXPECT_EQ(bytes.substr(16, c.prefix.size()), c.prefix);
    EXPECT_EQ(bytes.substr(16 + c.prefix.size(), c.length), s.hexFilePath);
    PersistedSettings read;
    ASSERT_EQ(DecodeSettings(bytes, read), 1);
    EXPECT_EQ(read.hexFilePath, s.hexFilePath);
    EXPECT_EQ(read.helpPath, "x");
  }
}

TEST(SettingsArchiveTest, AFileCutShortAnywhereIsRefusedWhole) {
  PersistedSettings full = ExampleSettings();
  full.hexFilePath = std::string(300, 'p');  // the 16-bit length form too
  const std::string bytes = EncodeSettings(full);
  // Every proper prefix must fail, from the empty string up to one byte short, and must leave read
  // as preset. DecodeSettings fills nothing unless the whole file is read.
  for (size_t length = 0; length < bytes.size(); ++length) {
    PersistedSettings read = ExampleSettings();
    read.browserPath = "untouched";
    EXPECT_EQ(DecodeSettings(bytes.substr(0, length), read), 0) << length;
    EXPECT_EQ(read.browserPath, "untouched");
    EXPECT_EQ(read.hexFilePath, "a\\b.hex1");
  }
  // Bytes after the tenth record are no part of the settings.
  PersistedSettings read;
  EXPECT_EQ(DecodeSettings(bytes + "tail", read), 1);
  EXPECT_EQ(read.hexFilePath, full.hexFilePath);
}

TEST(SettingsArchiveTest, DamagedStringLengthsAreRefused) {
  // Sixteen zero flag bytes precede the HEX path length under test. rest holds the port,
  // configured, two empty paths and the checksum source, 11 bytes in all.
  const std::string flags(16, '\0');
  const std::string rest = Bytes({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // In the first three cases the declared length exceeds the 16 bytes of 'short' plus rest that
  // follow.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"one-byte length past the end", flags + Bytes({0x40}) + "short" + rest},
      {"16-bit length past the end", flags + Bytes({0xFF, 0x00, 0x10}) + "short" + rest},
      // A 32-bit length of almost 4 GiB in a file of a few bytes must not be allocated.
      {"32-bit length past the end",
       flags + Bytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF}) + "short" + rest},
      // Long enough that only the mark, not the length, can refuse it.
      {"wide-string mark", flags + Bytes({0xFF, 0xFE, 0xFF}) + std::string(70000, '\0') + rest},
  };
  for (const Case& c : cases) {
    PersistedSettings read;
    EXPECT_EQ(DecodeSettings(c.file, read), 0) << c.what;
  }
}

}  // namespace
}  // namespace tolvik
