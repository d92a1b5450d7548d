// What the command line says about itself and about words it does not take.
#include <gtest/gtest.h>

#include "e2e/RunTolvik.h"

namespace tolvik::e2e {
namespace {

const std::string kDemo = std::string(TOLVIK_EXAMPLES_DIR) + "/dormex-demo.hex";

// A board log in a folder that does not exist, in the system's own words (Windows
// words them by its language, so there only the start is certain).
#ifdef _WIN32
constexpr const char* kMissingFolderLog = "--log: cannot open \"/nonexistent/x.jsonl\": ";
#else
constexpr const char* kMissingFolderLog =
    "--log: cannot open \"/nonexistent/x.jsonl\": No such file or directory";
#endif

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  // What standard error says, in part.
  const char* says;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ExitsTwoAndSaysWhy) {
  const TolvikOutcome r = RunTolvik(GetParam().args);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // Refused before anything ran: no log, no result.
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, Refusal,
    ::testing::Values(
        RefusalCase{"ChecksumWithI2c",
                    {"flash", "--simulate", "--checksum", "file", kDemo},
                    "--checksum applies to the LIN variant only"},
        // Options the variant would ignore are refused, not ignored.
        RefusalCase{"NoVerifyWithLin",
                    {"flash", "--simulate", "--variant", "lin", "--no-verify", kDemo},
                    "the LIN download always verifies"},
        RefusalCase{
            "NoVerifyWithLinProgramming",
            {"flash", "--simulate", "--variant", "lin", "--mass-erase", "--no-verify", kDemo},
            "the LIN download always verifies"},
        // A board log that cannot take a line is known before any board is flashed.
        RefusalCase{"LogThatCannotBeWritten",
                    {"flash", "--simulate", "--log", "/nonexistent/x.jsonl", kDemo},
                    kMissingFolderLog},
        RefusalCase{"LogThatCannotBeWrittenWithRepeat",
                    {"flash", "--simulate", "--repeat", "--log", "/nonexistent/x.jsonl", kDemo},
                    "--log: cannot open"},
        RefusalCase{
            "LogThatCannotBeWrittenWithSeveralDongles",
            {"flash", "--simulate", "--sim-dongles", "2", "--log", "/nonexistent/x.jsonl", kDemo},
            "--log: cannot open"},
        RefusalCase{"BackendWithSimulate",
                    {"flash", "--simulate", "--backend", "sim", kDemo},
                    "--backend and --simulate"},
        RefusalCase{"TimeoutNan", {"flash", "--simulate", "--timeout", "nan", kDemo}, "nan"},
        RefusalCase{"TimeoutMinusNan", {"flash", "--simulate", "--timeout", "-nan", kDemo}, "-nan"},
        RefusalCase{"TimeoutEqualsNan", {"connect", "--simulate", "--timeout=nan"}, "nan"},
        RefusalCase{"MisspeltOption",
                    {"flash", "--var", "lin", kDemo},
                    "unknown option --var; did you mean --variant?"},
        RefusalCase{"MisspeltSimOption",
                    {"flash", "--simulate", "--sim-flash-ot", "x.bin", kDemo},
                    "did you mean --sim-flash-out?"},
        RefusalCase{
            "MisspeltCommand", {"flsh", kDemo}, "unknown command 'flsh'; did you mean 'flash'?"},
        RefusalCase{"HelpOfNoCommand", {"help", "flahs"}, "unknown command 'flahs'"},
        // The option's value is no command.
        RefusalCase{"OptionsWithoutACommand", {"--variant", "lin"}, "tolvik: no command given"},
        RefusalCase{"OptionWithoutItsValueOrACommand", {"--variant"}, "tolvik: no command given"}),
    [](const auto& info) { return std::string(info.param.name); });

// The hardware driver tolvik runs with: libftdi on Linux, the vendor's D2XX driver on
// Windows (here the stand-in ftd2xx.dll beside the tests).
#ifdef _WIN32
constexpr const char* kDriverVersionStart = "D2XX ";
#else
constexpr const char* kDriverVersionStart = "libftdi 1.";
#endif

TEST(CommandLine, VersionNamesTolvikAndTheDriverItRunsWith) {
  for (const char* flag : {"--version", "-V"}) {
    const TolvikOutcome r = RunTolvik({flag});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], std::string("tolvik ") + TOLVIK_VERSION);
    EXPECT_EQ(lines[1].rfind(kDriverVersionStart, 0), 0u) << lines[1];
  }
}

// Scripts act on the exit status: each help names those of its command, a stop by
// a closed terminal (129) among them.
TEST(CommandLine, EveryHelpNamesItsExitStatuses) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"help", "flash"},
                                               {"help", "verify"},
                                               {"help", "erase"},
                                               {"help", "connect"},
                                               {"help", "run"}}) {
    const TolvikOutcome r = RunTolvik(args);
    SCOPED_TRACE(r.out);
    EXPECT_EQ(r.status, 0);
    for (const char* said : {"Exit status: 0 ", "3 no dongle", "129"}) {
      EXPECT_NE(r.out.find(said), std::string::npos) << said;
    }
  }
}

TEST(CommandLine, HelpShowsValueNamesAndDefaultsInPlainWords) {
  const TolvikOutcome r = RunTolvik({"help", "flash"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, RunTolvik({"flash", "--help"}).out);
  for (const char* shown :
       {"--timeout SECONDS", "(default: 10)", "--checksum calculated|development|file",
        "--sim-fault KIND@N", "N-th request", "bad-checksum, unplug"}) {
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
  }
  // Nothing of the parser's own notation.
  for (const char* internal : {"TEXT:", "UINT", "->", "OR {", "REQUIRED"}) {
    EXPECT_EQ(r.out.find(internal), std::string::npos) << internal << "\n" << r.out;
  }
  EXPECT_NE(RunTolvik({"help"}).out.find("flash"), std::string::npos);
}

}  // namespace
}  // namespace tolvik::e2e
