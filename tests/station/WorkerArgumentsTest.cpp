#include <gtest/gtest.h>

#include "station/GangFlash.h"

namespace tolvik {
namespace {

using Args = std::vector<std::string>;

struct WorkerCase {
  Args station;
  Args worker;  // before the "--serial X --json" every worker gets
};

// A worker runs the station's own command line for one dongle: everything that
// chooses the dongles or the form of the output is left out, the rest kept as
// written, values and all.
TEST(WorkerArguments, KeepEverythingButTheStationsOwnOptions) {
  const WorkerCase cases[] = {
      {{"tolvik", "flash", "--serial", "1", "--serial=2", "f.hex", "--log", "b.log"},
       {"tolvik", "flash", "f.hex", "--log", "b.log"}},
      {{"tolvik", "flash", "--all", "--json", "-q", "--variant", "lin", "f.hex"},
       {"tolvik", "flash", "--variant", "lin", "f.hex"}},
      {{"tolvik", "flash", "--simulate", "--sim-dongles", "4", "--sim-fault", "90477968:nak@9",
        "--quiet", "--repeat", "f.hex"},
       {"tolvik", "flash", "--simulate", "--sim-dongles", "4", "--sim-fault", "90477968:nak@9",
        "--repeat", "f.hex"}},
  };
  for (const WorkerCase& c : cases) {
    Args expected = c.worker;
    expected.insert(expected.end(), {"--serial", "90477968", "--json"});
    EXPECT_EQ(WorkerArguments(c.station, "90477968"), expected);
  }
}

}  // namespace
}  // namespace tolvik
