// FILE `-`: the firmware piped into the real program is flashed as the file is,
// byte for byte, read once, with the limits of a file; a terminal is no firmware;
// a station hands the bytes to every worker through a private copy it removes.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "binary/FileFacts.h"
#include "binary/PtyRun.h"
#include "binary/RunProgram.h"
#include "e2e/HexImage.h"
#include "e2e/Json.h"
#include "e2e/ScratchDir.h"

namespace tolvik::e2e {
namespace {

using binary_facts::ReadText;

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class StandardInputTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(StandardInputTest, PipedFirmwareFlashesAsTheFileDoes) {
  struct Case {
    const char* variant;
    std::string file;
  } cases[] = {
      {"i2c", std::string(TOLVIK_EXAMPLES_DIR) + "/dormex-demo.hex"},
      {"lin", std::string(TOLVIK_EXAMPLES_DIR) + "/velkan-demo.hex"},
      // Bytes no text holds reach the ELF reader as they are.
      {"i2c", std::string(TOLVIK_FIRMWARE_DIR) + "/dormex.elf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto flash = [&](const std::string& file, const std::string& out,
                           ProgramSetting setting) {
      return RunProgram({"flash", "--simulate", "--variant", c.variant, "--sim-flash-out",
                         dir / out, "--log", dir / (out + ".log"), file},
                        {}, setting);
    };
    const ProgramOutcome fromFile = flash(c.file, "file.bin", {});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    ProgramSetting piped;
    piped.stdinPipe = ReadText(c.file);
    const ProgramOutcome fromPipe = flash("-", "pipe.bin", piped);
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(ReadText(dir / "pipe.bin"), ReadText(dir / "file.bin"));
    // The board log names standard input, with the SHA-256 of the bytes it gave.
    const JsonValue fileLine = JsonLines(ReadText(dir / "file.bin.log")).back();
    const JsonValue pipeLine = JsonLines(ReadText(dir / "pipe.bin.log")).back();
    EXPECT_EQ(pipeLine["file"].text, "<stdin>");
    EXPECT_EQ(pipeLine["sha256"].text, fileLine["sha256"].text);
    EXPECT_EQ(pipeLine["sha256"].text.size(), 64u);
    std::filesystem::remove(dir / "file.bin.log");
    std::filesystem::remove(dir / "pipe.bin.log");
  }
}

// Standard input says the same as the file it came from: its refusals, named as
// "<stdin>", and the limit of the reader its content goes to.
TEST_F(StandardInputTest, PipedFileIsJudgedAsTheFileIs) {
  const std::string bad = dir / "bad.hex";
  std::ofstream(bad, std::ios::binary)
      << ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\r\n:00000001FF\r\n";
  // One byte more than the record table holds as a raw binary.
  const std::string large = dir / "large.bin";
  std::ofstream(large, std::ios::binary) << std::string(7999 * 16 + 1, '\xA5');
  for (const auto& [file, base] :
       {std::pair<std::string, std::string>{bad, ""}, {large, "0x80000"}}) {
    SCOPED_TRACE(file);
    std::vector<std::string> args = {"info"};
    if (!base.empty()) args.insert(args.end(), {"--base", base});
    std::vector<std::string> piped = args;
    args.push_back(file);
    piped.push_back("-");
    ProgramSetting setting;
    setting.stdinPipe = ReadText(file);
    const ProgramOutcome fromFile = RunProgram(args);
    const ProgramOutcome fromPipe = RunProgram(piped, {}, setting);
    EXPECT_EQ(fromFile.status, 2);
    EXPECT_EQ(fromPipe.status, 2);
    std::string expected = fromFile.err;
    expected.replace(expected.find(file), file.size(), "<stdin>");
    EXPECT_EQ(fromPipe.err, expected);
  }
}

// Standard input is read once: board after board of --repeat gets the same bytes,
// each verified.
TEST_F(StandardInputTest, RepeatFlashesTheSameBytesOnEveryBoard) {
  const std::string file = std::string(TOLVIK_EXAMPLES_DIR) + "/dormex-demo.hex";
  ProgramSetting setting;
  setting.stdinPipe = ReadText(file);
  const ProgramOutcome r = RunProgram(
      {"flash", "--simulate", "--repeat", "--sim-boards", "3", "--log", dir / "board.log", "-"}, {},
      setting);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<JsonValue> lines = JsonLines(ReadText(dir / "board.log"));
  ASSERT_EQ(lines.size(), 3u);
  for (const JsonValue& line : lines) {
    EXPECT_EQ(line["status"].number, 0);
    EXPECT_EQ(line["bytes"].number, 7104);
    EXPECT_EQ(line["sha256"].text, lines.front()["sha256"].text);
  }
}

TEST_F(StandardInputTest, ATerminalIsNoFirmware) {
  for (const char* command : {"flash", "info"}) {
    SCOPED_TRACE(command);
    const binary_testing::PtyOutcome run = binary_testing::RunOnTerminal({command, "-"}, 80, {});
    EXPECT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.screen;
    EXPECT_NE(run.screen.find("tolvik " + std::string(command) +
                              ": FILE - reads the firmware from standard input, which is a "
                              "terminal"),
              std::string::npos)
        << run.screen;
  }
}

// Every worker of a station flashes the bytes the station read once; the private
// copy they read them from is gone when the station ends, also after Ctrl-C.
TEST_F(StandardInputTest, StationWorkersGetTheSameBytesThroughAPrivateCopy) {
  std::filesystem::create_directory(dir / "tmp");
  const std::string file = std::string(TOLVIK_EXAMPLES_DIR) + "/dormex-demo.hex";
  ProgramSetting setting;
  setting.stdinPipe = ReadText(file);
  setting.environment = {"TMPDIR=" + dir / "tmp"};
  const ProgramOutcome alone =
      RunProgram({"flash", "--simulate", "--sim-flash-out", dir / "alone.bin", file});
  ASSERT_EQ(alone.status, 0) << alone.err;
  const ProgramOutcome station =
      RunProgram({"flash", "--simulate", "--sim-dongles", "2", "--sim-flash-out",
                  dir / "{serial}.bin", "--log", dir / "board.log", "-"},
                 {}, setting);
  EXPECT_EQ(station.status, 0) << station.err;
  EXPECT_EQ(ReadText(dir / "90477967.bin"), ReadText(dir / "alone.bin"));
  EXPECT_EQ(ReadText(dir / "90477968.bin"), ReadText(dir / "alone.bin"));
  const std::vector<JsonValue> lines = JsonLines(ReadText(dir / "board.log"));
  ASSERT_EQ(lines.size(), 2u);
  for (const JsonValue& line : lines) EXPECT_EQ(line["file"].text, "<stdin>");
  EXPECT_EQ(FilesIn(dir / "tmp"), std::vector<std::string>{});

  // Stopped while the workers program: the copy goes all the same.
  const ProgramOutcome stopped = RunProgram(
      {"flash", "--simulate", "--sim-realtime", "--sim-dongles", "2", "--json", "-"},
      [&](const std::string& out, pid_t pid) {
        if (out.find("\"phase\":\"programming\"") == std::string::npos) return false;
        // The copy exists, readable by its owner alone, while the workers run.
        const std::vector<std::string> copies = FilesIn(dir / "tmp");
        EXPECT_EQ(copies.size(), 1u);
        if (copies.size() == 1) {
          const auto permissions =
              std::filesystem::status(dir.Path() / "tmp" / copies.front()).permissions();
          EXPECT_EQ(permissions,
                    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        kill(pid, SIGINT);
        return true;
      },
      setting);
  EXPECT_EQ(stopped.status, 130) << stopped.err;
  EXPECT_EQ(FilesIn(dir / "tmp"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvik::e2e
