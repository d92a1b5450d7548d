// What a station shows of its workers on a terminal: every line of a worker's box
// carries its dongle, nothing a worker says can draw on the screen, and a row cut to
// the terminal's width keeps its characters whole, and names the board's value.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "platform/VisibleText.h"
#include "station/GangDisplay.h"

namespace tolvik {
namespace {

TEST(GangDisplay, EveryLineOfAWorkersBoxCarriesItsDongleAndPrefix) {
  std::ostringstream out, err;
  GangDisplay display({"90477967", "90477968"}, StationLook{}, out, err);
  display.Complaint(0, "   Error at 0x0 - 0x10\n Download aborted.");
  display.Complaint(1, "X\x1b]0;OWNED\a\x1b[2J\nnew.hex: File Open Error");
  display.LogLine(1, "Connected to X\x1b[2J\n");
  EXPECT_EQ(err.str(),
            "90477967: tolvik:    Error at 0x0 - 0x10\n"
            "90477967: tolvik:  Download aborted.\n"
            "90477968: tolvik: X\\e]0;OWNED\\a\\e[2J\n"
            "90477968: tolvik: new.hex: File Open Error\n");
  EXPECT_EQ(out.str(), "90477968: Connected to X\\e[2J\\n\n");
}

TEST(GangDisplay, ARowCutToTheTerminalKeepsItsCharactersWhole) {
  for (int columns = 14; columns <= 30; ++columns) {
    SCOPED_TRACE(columns);
    std::ostringstream out, err;
    StationLook look;
    look.rowsInPlace = true;
    look.columns = columns;
    GangDisplay display({"90477967"}, look, out, err);
    display.Waiting(0,
                    "die n\xC3\xA4"
                    "chste Platine \xE2\x82\xAC\xE2\x82\xAC");
    const std::string screen = err.str();
    const size_t row = screen.rfind("\x1b[K");
    ASSERT_NE(row, std::string::npos) << screen;
    const std::string text = screen.substr(row + 3, screen.find('\n', row) - row - 3);
    // Whole UTF-8: nothing the visible form would have to escape.
    EXPECT_EQ(VisibleText(text), text);
    size_t characters = 0;
    for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(characters, static_cast<size_t>(columns - 1));
  }
}

TEST(GangDisplay, ARowNamesTheBoardsValueBesideTheBarWhereItFits) {
  for (const auto& [columns, shown] : {std::pair{80, true}, std::pair{40, false}}) {
    SCOPED_TRACE(columns);
    std::ostringstream out, err;
    StationLook look;
    look.rowsInPlace = true;
    look.columns = columns;
    GangDisplay display({"90477967"}, look, out, err);
    display.Board(0, 1);
    display.Progress(0, "programming", 40);
    display.Stamped(0, "100007");
    const std::string screen = err.str();
    const std::string row = screen.substr(screen.rfind("\x1b[K") + 3);
    EXPECT_NE(row.find("programming"), std::string::npos) << row;
    EXPECT_EQ(row.find("stamp 100007") != std::string::npos, shown) << row;
    // The next board's row starts without the last board's value.
    display.Board(0, 2);
    display.Progress(0, "programming", 10);
    EXPECT_EQ(err.str().substr(err.str().rfind("\x1b[K")).find("stamp"), std::string::npos);
  }
}

}  // namespace
}  // namespace tolvik
