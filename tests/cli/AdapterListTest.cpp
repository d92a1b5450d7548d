/*
 * These tests check ReportAdapters, which turns the outcome of a search for FTDI USB adapters,
 * together with the list found, into an exit status and text on two streams. Report wraps it with
 * string streams and returns all three together. Each outcome has its status: found gives 0 even
 * when an adapter cannot be opened, none gives 1, and denied access or a failed search gives 3.
 * The access hint's wording depends on the platform, so it is compared through kHintParts. With
 * JSON, each adapter takes one line of its own, followed by a result line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/AdapterList.h"
#include "e2e/Json.h"

namespace tolvik {
namespace {

using e2e::JsonReader;

const std::vector<UsbAdapterInfo> kTwoDongles = {
    {0x0403, 0x6001, "90477967", "DORMEX I2C dongle", true},
    {0x0403, 0x6015, "A10KX3P2", "VELKAN LIN dongle", true},
};
// The second adapter cannot be opened, so its serial and description stay empty.
const std::vector<UsbAdapterInfo> kOneLocked = {
    {0x0403, 0x6001, "90477967", "DORMEX I2C dongle", true},
    {0x0403, 0x6014, "", "", false},
};

struct Listed {
  int status;
  std::string out;
  std::string err;
};

// The argument order differs from ReportAdapters, which takes the error text before the json flag.
Listed Report(AdapterListing listing, const std::vector<UsbAdapterInfo>& adapters,
              bool json = false, const std::string& error = "") {
  std::ostringstream out, err;
  const int status = ReportAdapters(listing, adapters, error, json, out, err);
  return {status, out.str(), err.str()};
}

// What lets a user at the adapters: the udev rule on Linux; on Windows, where every
// user may open them, closing the program that holds one.
#ifdef _WIN32
constexpr const char* kHintParts[] = {"open in another program", "close that program"};
// The row of an adapter that cannot be opened shows ? in the serial column and the reason where
// the description would be.
constexpr const char* kLockedRow = "0403:6014  ?                (in use by another program)\n";
#else
constexpr const char* kHintParts[] = {"/lib/udev/rules.d/60-tolvik-ftdi.rules",
                                      "sudo udevadm control --reload && sudo udevadm trigger",
                                      "plugdev"};
constexpr const char* kLockedRow = "0403:6014  ?                (access denied)\n";
#endif

// Each part is checked on its own, so the wording around the parts may change.
void ExpectAccessHint(const std::string& text) {
  for (const char* part : kHintParts) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " missing in:\n" << text;
  }
}

TEST(AdapterList, AdaptersAreListedToPickOneBySerial) {
  const Listed r = Report(AdapterListing::kFound, kTwoDongles);
  EXPECT_EQ(r.status, 0);
  // The serial column is 17 characters wide: 8 characters of serial plus 9 blanks; vid:pid takes 9
  // characters and 2 blanks.
  EXPECT_EQ(r.out,
            "vid:pid    serial           description\n"
            "0403:6001  90477967         DORMEX I2C dongle\n"
            "0403:6015  A10KX3P2         VELKAN LIN dongle\n");
  EXPECT_EQ(r.err, "");
}

TEST(AdapterList, EachOutcomeHasItsStatusAndSaysWhatToDo) {
  // An adapter that cannot be opened still counts as found: status 0, with the hint on standard
  // error.
  const Listed locked = Report(AdapterListing::kFound, kOneLocked);
  EXPECT_EQ(locked.status, 0);
  EXPECT_NE(locked.out.find(kLockedRow), std::string::npos);
  ExpectAccessHint(locked.err);

  const Listed none = Report(AdapterListing::kNoAdapters, {});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no FTDI USB adapter found"), std::string::npos) << none.err;

  const Listed denied =
      Report(AdapterListing::kAccessDenied, {{0x0403, 0x6001, "", "", false}}, false,
             "access to the USB adapters denied (see the udev rule for the dongle)");
  EXPECT_EQ(denied.status, 3);
  ExpectAccessHint(denied.err);

  const Listed failed = Report(AdapterListing::kFailed, {}, false,
                               "libftdi: USB cannot be initialised (libusb_init failed)");
  EXPECT_EQ(failed.status, 3);
  // A failed search prints only the error, prefixed with tolvik:, and no access hint.
  EXPECT_EQ(failed.err, "tolvik: libftdi: USB cannot be initialised (libusb_init failed)\n");
}

TEST(AdapterList, JsonHasOneObjectPerAdapterThenTheResult) {
  for (const auto& [listing, adapters, status] :
       {std::tuple{AdapterListing::kFound, kOneLocked, 0},
        std::tuple{AdapterListing::kNoAdapters, std::vector<UsbAdapterInfo>{}, 1}}) {
    const Listed r = Report(listing, adapters, /*json=*/true);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::vector<e2e::JsonValue> events;
    for (std::string line; std::getline(lines, line);) {
      auto value = JsonReader::Parse(line);
      ASSERT_TRUE(value) << line;
      events.push_back(*value);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"].text, "result");
    EXPECT_EQ(events.back()["status"].number, status);
    size_t listed = 0;
    for (const auto& e : events) {
      if (e["event"].text != "adapter") continue;
      // Adapter events must come in the order of the input list; listed counts them, and the final
      // check catches any that are missing.
      const UsbAdapterInfo& a = adapters[listed++];
      EXPECT_EQ(e["serial"].text, a.serial);
      // The product id is written as four hex digits without 0x; the lists used here hold only
      // 6001 and 6014.
      EXPECT_EQ(e["product_id"].text, a.productId == 0x6001 ? "6001" : "6014");
      EXPECT_EQ(e["vendor_id"].text, "0403");
      EXPECT_EQ(e["accessible"].boolean, a.accessible);
    }
    EXPECT_EQ(listed, adapters.size());
  }
}

}  // namespace
}  // namespace tolvik
