// The command line as users of other flashers type it, run as the real program:
// options before the command, defaults from the environment, every complaint named
// by tolvik, output that cannot be written, info as JSON.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "binary/FileFacts.h"
#include "binary/RunProgram.h"
#include "binary/TolvikProcess.h"
#include "e2e/Json.h"

namespace tolvik::binary_testing {
namespace {

using binary_facts::Has;

using e2e::ProgramOutcome;
using e2e::ProgramSetting;

// Each test runs the real program through this helper; a setting left out is a default
// ProgramSetting, and only Env and the /dev/full case below fill in its fields.
ProgramOutcome Tolvik(const std::vector<std::string>& args, const ProgramSetting& setting = {}) {
  return e2e::RunProgram(args, {}, setting);
}

// Builds a setting whose environment field holds exactly the given NAME=VALUE strings, such as
// Env({"TOLVIK_VARIANT=lin"}); every other field keeps its default.
ProgramSetting Env(std::vector<std::string> variables) {
  ProgramSetting setting;
  setting.environment = std::move(variables);
  return setting;
}

// Splits stderr on line feeds with getline, so a trailing line feed adds no empty entry: "a\nb\n"
// gives two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CommandLine, OptionsBeforeTheCommandBelongToIt) {
  const std::string file = Example("velkan-demo.hex");
  const ProgramOutcome before = Tolvik({"--variant", "lin", "--simulate", "flash", file});
  const ProgramOutcome after = Tolvik({"flash", "--variant", "lin", "--simulate", file});
  EXPECT_EQ(before.status, 0) << before.err;
  EXPECT_TRUE(Has(before.out, "   Writing Checksum ok")) << before.out;
  // Both streams are compared byte for byte, so any difference in how options are taken before and
  // after the command fails here, not just a different status.
  EXPECT_EQ(before.out, after.out);
  EXPECT_EQ(before.err, after.err);
  // A value that looks like an option, and NAME=VALUE, move with their option.
  const ProgramOutcome equals =
      Tolvik({"--variant=lin", "--timeout", "5", "--simulate", "connect"});
  // Only the status is checked: the "--variant=lin" form and the "--timeout 5" pair must both be
  // accepted ahead of the command.
  EXPECT_EQ(equals.status, 0) << equals.err;

  // "--simulat" is no option at all, so the complaint has no command name, carries a suggestion
  // and must match exactly.
  const ProgramOutcome nobody = Tolvik({"--simulat", "flash", file});
  EXPECT_EQ(nobody.status, 2);
  EXPECT_EQ(nobody.err,
            "tolvik: unknown option --simulat before the command; did you mean --simulate?\n"
            "Run 'tolvik help' for the commands.\n");
  // One that some command takes, but not this one, is named by the command.
  const ProgramOutcome other = Tolvik({"--json", "connect", "--simulate"});
  // The status is 2 and the complaint is prefixed "tolvik connect", not "tolvik:", even though
  // "--json" came before the command.
  EXPECT_EQ(other.status, 2);
  EXPECT_TRUE(Has(other.err, "tolvik connect: unknown option --json")) << other.err;
}

TEST(CommandLine, EveryComplaintIsNamedByTolvik) {
  const std::string file = Example("dormex-demo.hex");
  // Each case pairs arguments with the start of stderr; rfind(says, 0) == 0 is a prefix test, so
  // "usb not in" leaves the list that follows it unchecked.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"flash"}, "tolvik flash: FILE is required"},
      {{"info", "--base", "-1", file}, "tolvik info: --base: not an address: -1"},
      {{"connect", "--simulate", "extra"}, "tolvik connect: unexpected argument: extra"},
      {{"flash", "--variant", "usb", file}, "tolvik flash: --variant: usb not in"},
      {{}, "tolvik: a command is needed: connect, flash, verify, erase, run, info, plan, list"},
      // Options and no command: the last value is no command.
      {{"--simulate"}, "tolvik: no command given"},
      {{"--variant", "lin"}, "tolvik: no command given; a command is needed after the options"},
  };
  for (const auto& [args, says] : cases) {
    const ProgramOutcome r = Tolvik(args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.status, 2);
    // A usage error must print nothing on standard output, whatever the case.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(says, 0), 0u);
    for (const std::string& line : Lines(r.err)) {
      // Every stderr line must begin with "tolvik" or the help pointer, so any unprefixed line
      // fails the case.
      EXPECT_TRUE(line.rfind("tolvik", 0) == 0 || line.rfind("Run 'tolvik help", 0) == 0) << line;
    }
  }
}

TEST(CommandLine, TheEnvironmentGivesDefaultsThatOptionsOverride) {
  const ProgramSetting lin = Env({"TOLVIK_VARIANT=lin", "TOLVIK_BACKEND=sim"});
  const ProgramOutcome connect = Tolvik({"connect"}, lin);
  EXPECT_EQ(connect.status, 0) << connect.err;
  // The environment alone picks the LIN target and the simulated backend, with no --variant or
  // --simulate given.
  EXPECT_TRUE(Has(connect.out, "Connected to  5512")) << connect.out;  // the LIN target
  const ProgramOutcome i2c = Tolvik({"connect", "--variant", "i2c"}, lin);
  EXPECT_EQ(i2c.status, 0) << i2c.err;
  // The --variant option overrides TOLVIK_VARIANT, so the LIN greeting must be absent.
  EXPECT_FALSE(Has(i2c.out, "Connected to  5512")) << i2c.out;
  // The file commands read the variable too.
  const ProgramOutcome info = Tolvik({"info", Example("velkan-demo.hex")}, lin);
  EXPECT_TRUE(Has(info.out, "calculated checksum")) << info.out;
  // --simulate overrides the backend of the environment.
  const ProgramOutcome simulate =
      Tolvik({"connect", "--simulate"}, Env({"TOLVIK_BACKEND=d2xx", "TOLVIK_VARIANT=lin"}));
  EXPECT_EQ(simulate.status, 0) << simulate.err;

  // The serial from the environment matches no simulated dongle and gives status 3; the --serial
  // 90477967 below overrides it and connects.
  const ProgramOutcome serial = Tolvik({"connect", "--simulate"}, Env({"TOLVIK_SERIAL=11111111"}));
  EXPECT_EQ(serial.status, 3);
  EXPECT_TRUE(Has(serial.err, "no dongle with serial 11111111")) << serial.err;
  EXPECT_EQ(
      Tolvik({"connect", "--simulate", "--serial", "90477967"}, Env({"TOLVIK_SERIAL=11111111"}))
          .status,
      0);

  // Each bad variable makes connect fail with status 2. For "TOLVIK_VARIANT=LIN", the name becomes
  // "TOLVIK_VARIANT", so stderr must hold `tolvik: TOLVIK_VARIANT is "`; "LIN" is refused where
  // "lin" is taken.
  for (const char* bad : {"TOLVIK_VARIANT=LIN", "TOLVIK_BACKEND=usb"}) {
    const ProgramOutcome refused = Tolvik({"connect", "--simulate"}, Env({bad}));
    EXPECT_EQ(refused.status, 2) << bad;
    const std::string name = std::string(bad).substr(0, std::string(bad).find('='));
    EXPECT_TRUE(Has(refused.err, "tolvik: " + name + " is \"")) << refused.err;
  }
  // A bad variable that an option overrides is of no concern.
  EXPECT_EQ(
      Tolvik({"connect", "--simulate", "--variant", "i2c"}, Env({"TOLVIK_VARIANT=LIN"})).status, 0);

  // Help names the variables, whatever they are set to where it is made.
  // Read as one line: help wraps its texts.
  std::string help = Tolvik({"flash", "--help"}, lin).out;
  // Collapses every run of whitespace to one space, so a phrase wrapped across lines still
  // matches. The expected defaults are i2c and libftdi although the environment sets lin and sim.
  help = std::regex_replace(help, std::regex("\\s+"), " ");
  for (const char* named :
       {"i2c, or $TOLVIK_VARIANT", "90477967, or $TOLVIK_SERIAL", "libftdi, or $TOLVIK_BACKEND"}) {
    EXPECT_TRUE(Has(help, named)) << named << "\n" << help;
  }
}

// Writes to /dev/full fail, so each print-only command must exit 1 and name itself; the same
// arguments without it must exit 0, which ties the failure to the output alone.
TEST(CommandLine, OutputThatCannotBeWrittenFailsTheCommandsThatOnlyPrint) {
  const std::string file = Example("dormex-demo.hex");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", file}, {"plan", file}, {"info", "--json", file}}) {
    ProgramSetting full;
    full.stdoutFile = "/dev/full";
    const ProgramOutcome written = Tolvik(args, full);
    EXPECT_EQ(written.status, 1) << args[0];
    EXPECT_TRUE(Has(written.err, "tolvik " + args[0] + ": standard output could not be written"))
        << written.err;
    EXPECT_EQ(Tolvik(args).status, 0);
  }
}

TEST(CommandLine, InfoAsOneJsonObject) {
  const ProgramOutcome r =
      Tolvik({"info", "--json", "--variant", "lin", Example("velkan-demo.hex")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::optional<e2e::JsonValue> info = e2e::JsonReader::Parse(r.out);
  ASSERT_TRUE(info) << r.out;
  const ProgramOutcome text = Tolvik({"info", "--variant", "lin", Example("velkan-demo.hex")});
  // The same figures as the text.
  EXPECT_TRUE(Has(text.out, "bytes: " + std::to_string(static_cast<int>((*info)["bytes"].number))));
  EXPECT_TRUE(
      Has(text.out, "records: " + std::to_string(static_cast<int>((*info)["records"].number))));
  // The pages array must hold one entry for each used page.
  EXPECT_EQ((*info)["pages"].items.size(), static_cast<size_t>((*info)["used_pages"].number));
  EXPECT_EQ((*info)["variant"].text, "lin");
  EXPECT_TRUE((*info)["calculated_checksum"].IsNumber());
  // at(0) throws if "files" is empty, instead of reading past the end.
  EXPECT_EQ((*info)["files"].items.at(0)["type"].text, "Intel HEX");

  // A refused file still yields one JSON object on standard output, with status 2 and the open
  // error in "error".
  const ProgramOutcome refused = Tolvik({"info", "--json", "/nonexistent/fw.hex"});
  EXPECT_EQ(refused.status, 2);
  const std::optional<e2e::JsonValue> failure = e2e::JsonReader::Parse(refused.out);
  ASSERT_TRUE(failure) << refused.out;
  EXPECT_EQ((*failure)["status"].number, 2);
  EXPECT_TRUE(Has((*failure)["error"].text, "File Open Error")) << refused.out;
}

TEST(CommandLine, HelpSaysWhatTheOptionsDo) {
  // Each command's help and the top-level help are checked only for phrases, not for their full
  // text.
  EXPECT_TRUE(Has(Tolvik({"info", "--help"}).out, "up to 0x877FF"));
  EXPECT_TRUE(Has(Tolvik({"flash", "--help"}).out, "use tolvik verify"));
  const std::string top = Tolvik({"--help"}).out;
  for (const char* command : {"verify", "erase"}) EXPECT_TRUE(Has(top, command)) << top;
}

}  // namespace
}  // namespace tolvik::binary_testing
