// Files a download cannot carry out faithfully, through the one check that `info`,
// `plan`, `flash` and the window's Flash share: the same words, exit status 2, and a
// target whose flash is left exactly as it was. Among them the damaged files that
// once flashed part of themselves and reported success: a line whose type byte was
// damaged, a file cut short or pasted after another, records that disagree.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "app/DownloaderDialog.h"
#include "e2e/HexImage.h"
#include "e2e/RunTolvik.h"
#include "e2e/ScratchDir.h"
#include "e2e/TestFiles.h"
#include "platform/MessageBox.h"
#include "session/DongleSession.h"
#include "state/ProjectState.h"
#include "support/RecordingView.h"
#include "support/RefusalReason.h"

namespace tolvik::e2e {
namespace {

constexpr const char* kRangeWarning =
    "Last address in file exceeds addressrange \n please check file";

// One Intel HEX record line with its checksum; `spoil` makes the checksum wrong.
std::string Record(uint8_t type, uint16_t address, const std::vector<uint8_t>& data,
                   bool spoil = false) {
  char text[16];
  uint32_t sum = static_cast<uint32_t>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address,
                type);
  std::string line = text;
  for (uint8_t b : data) {
    std::snprintf(text, sizeof text, "%02X", b);
    line += text;
    sum += b;
  }
  std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF) + (spoil ? 1 : 0)) & 0xFF);
  return line + text;
}
std::string Data(uint16_t address, uint8_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(0x30 + i);
  return Record(0x00, address, bytes);
}
std::string Base02(uint16_t value, bool spoil = false) {
  return Record(0x02, 0, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}, spoil);
}
std::string Base04(uint16_t value) {
  return Record(0x04, 0, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}
const std::string kEnd = ":00000001FF";

// The same line with the second digit of its type field changed, its checksum
// kept: one damaged character, as a bad copy leaves it.
std::string WithTypeDigit(std::string line, char digit) {
  line[8] = digit;
  return line;
}

// One S-record: type digit, address of `addressBytes` bytes, data, checksum.
std::string SRecord(char type, uint32_t address, size_t addressBytes,
                    const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(addressBytes + data.size() + 1)};
  for (size_t i = addressBytes; i-- > 0;) bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<uint8_t>(~sum));
  std::string line{'S', type};
  char text[4];
  for (uint8_t b : bytes) {
    std::snprintf(text, sizeof text, "%02X", b);
    line += text;
  }
  return line;
}
std::vector<uint8_t> Counting(uint8_t first, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

std::vector<uint8_t> ReadFirmware(const std::string& name) {
  return ReadBytes(kFirmware + "/" + name);
}
uint32_t Word32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}
// The program's ELF file with its initialised data said to be loaded where they run,
// in RAM at 0x20000000, as a linker script without "AT > FLASH" leaves them: the
// physical address of its second program header set to its virtual one.
std::vector<uint8_t> ElfWithDataInRam() {
  std::vector<uint8_t> elf = ReadFirmware("dormex.elf");
  const size_t header = Word32(elf, 28) + 32;  // e_phoff; program headers of 32 bytes
  std::copy(elf.begin() + header + 8, elf.begin() + header + 12, elf.begin() + header + 12);
  return elf;
}
// A HEX file as an editor that writes a byte-order mark leaves it.
std::vector<uint8_t> HexWithByteOrderMark() {
  std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF};
  const std::string record = Data(0, 16) + "\r\n" + kEnd + "\r\n";
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

struct RefusedFile {
  const char* name = "";
  bool lin = false;
  bool smallFlash = false;  // a 5510 LIN target
  std::vector<std::string> lines = {};
  const char* path = nullptr;  // instead of a file of `lines`
  std::string box;             // the box that refuses the file
  uint32_t line = 0;           // the line at fault; 0: none
  bool noData = false;
  bool rangeWarning = false;                  // the load's own warning comes first
  std::vector<uint8_t> (*bytes)() = nullptr;  // the file's bytes, instead of `lines`
  std::optional<uint32_t> base = {};          // --base, given in decimal
  const char* refusedAs = "HEX-File";         // what the window's log calls the file
  const char* cause = nullptr;                // why the system could not open it
};

void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

const std::string kInvalidLine = "Invalid line in HEX-File";
const std::string kChecksum = "checksum failure";
const std::string kRangeRefusal = "Last address in file exceeds addressrange \n Download aborted.";
const std::string kAfterEnd =
    "HEX-File goes on after its end record (:00000001FF) \n Download aborted, please check file";
const std::string kCutShort =
    "the file ends without its end record (:00000001FF); it may be cut short";
const std::string kInvalidSRecord = "Invalid line in S-Record-File";
std::string Disagree(uint32_t first, uint32_t second, const char* address) {
  return "Lines " + std::to_string(first) + " and " + std::to_string(second) +
         " give different bytes for address " + address + " \n Download aborted, please check file";
}
std::string OutsideI2cFlash(const char* address) {
  return std::string("Data at ") + address +
         " lie outside the flash (0x0000 to 0xF7FF, or 0x80000 to 0x8F7FF) \n Download aborted, "
         "please check the file's addresses";
}

const RefusedFile kRefusedFiles[] = {
    {"I2cChecksum",
     false,
     false,
     {Data(0, 16), Record(0, 0x10, {1, 2}, true), kEnd},
     nullptr,
     kChecksum,
     2},
    {"TwoRecordsInOneLine",
     false,
     false,
     {Data(0, 2) + Data(2, 2), kEnd},
     nullptr,
     kInvalidLine,
     1},
    {"TextAfterTheChecksum",
     false,
     false,
     {Data(0, 16), Data(16, 16) + " ;end", kEnd},
     nullptr,
     kInvalidLine,
     2},
    {"EmptyFile", false, false, {}, nullptr, "", 0, true},
    {"OnlyTheEndRecord", true, false, {kEnd}, nullptr, "", 0, true},
    {"PastTheI2cFlash",
     false,
     false,
     {Data(0, 16), Data(0xF7F8, 16), kEnd},
     nullptr,
     kRangeRefusal,
     0,
     false,
     true},
    {.name = "Missing",
     .path = "missing.hex",
     .box = "File Open Error",
     .cause = testing::kMissingFileCause},
    // A file named as a folder on the way.
    {.name = "PathThroughAFile",
     .path = "in.bin/fw.hex",
     .box = "File Open Error",
     .cause = testing::kPathThroughAFileCause},
    {"Device",
     true,
     false,
     {},
#ifdef _WIN32
     "NUL",
#else
     "/dev/zero",
#endif
     "HEX-File is not a regular file (a directory, device or pipe) \n please choose the "
     "HEX-File itself"},
    {"LinBaseRecordChecksum",
     true,
     false,
     {Base02(0x8000, true), Data(0, 16), kEnd},
     nullptr,
     kChecksum,
     1},
    {"LinBelowTheFlash",
     true,
     false,
     {Data(0, 16), kEnd},
     nullptr,
     "HEX-File data lie below the flash at 0x80000 \n Download aborted, please check the file's "
     "base address"},
    {"LinAt16Megabytes",
     true,
     false,
     {Base02(0x8000), Data(0, 16), Base04(0x0100), Data(0, 4), kEnd},
     nullptr,
     "HEX-File data lie at 16 MB or above, where no flash is \n Download aborted, please check the "
     "file's base address",
     4},
    {"LinWithoutPage0",
     true,
     false,
     {Base02(0x8000), Data(0x0400, 16), kEnd},
     nullptr,
     "The checksum word at 0x80014 needs the HEX-File to include page 0 (0x80000 to 0x801FF) \n "
     "Download aborted, please check file"},
    // Within what the load itself warns about, beyond what the 5510's download takes.
    {"Lin5510PastItsDownloadLimit",
     true,
     true,
     {Base02(0x8000), Data(0, 16), Data(0x7800, 1), kEnd},
     nullptr,
     kRangeRefusal},

    // A data line whose type byte was damaged is no line to pass over.
    {.name = "I2cDataTurnedInto08",
     .lines = {Data(0, 16), WithTypeDigit(Data(0x10, 16), '8'), Data(0x20, 16), kEnd},
     .box = kInvalidLine,
     .line = 2},
    {.name = "I2cDataTurnedInto04",
     .lines = {Data(0, 16), WithTypeDigit(Data(0x10, 16), '4'), Data(0x20, 16), kEnd},
     .box = kInvalidLine,
     .line = 2},
    {.name = "I2cShortDataTurnedInto02",
     .lines = {Data(0, 16), WithTypeDigit(Data(0x10, 2), '2'), Data(0x20, 16), kEnd},
     .box = kChecksum,
     .line = 2},
    {.name = "LinDataTurnedInto08",
     .lin = true,
     .lines = {Base02(0x8000), Data(0, 16), WithTypeDigit(Data(0x10, 16), '8'), kEnd},
     .box = kInvalidLine,
     .line = 3},
    {.name = "LinBaseRecordOfFourBytes",
     .lin = true,
     .lines = {Record(0x02, 0, {0x80, 0x00, 0x00, 0x00}), Data(0, 16), kEnd},
     .box = kInvalidLine,
     .line = 1},
    // Two files pasted into one, a file cut short.
    {.name = "EndRecordInTheMiddle",
     .lines = {Data(0, 16), kEnd, Data(0x10, 16), kEnd},
     .box = kAfterEnd,
     .line = 3},
    // The DOS end-of-file mark ends the file: a record after it is one too many.
    {.name = "RecordAfterCtrlZ",
     .lines = {Data(0, 16), kEnd, "\x1A", Data(0x10, 16)},
     .box = kAfterEnd,
     .line = 3},
    {.name = "TextAfterTheEndRecord",
     .lines = {Data(0, 16), kEnd + "x"},
     .box = kInvalidLine,
     .line = 2},
    {.name = "CutShort",
     .lines = {Data(0, 16), Data(0x10, 16), "", ""},
     .box = kCutShort,
     .line = 2},
    {.name = "LinCutShort",
     .lin = true,
     .lines = {Base02(0x8000), Data(0, 16)},
     .box = kCutShort,
     .line = 2},
    // Records that give one address different bytes; repeats of the same bytes pass.
    {.name = "RecordsDisagree",
     .lines = {Data(0x100, 16), Data(0x100, 16), Data(0x200, 16), Record(0, 0x10C, {0x3C, 0x3D, 9}),
               kEnd},
     .box = Disagree(1, 4, "0x0010E"),
     .line = 4},
    {.name = "I2cBanksLandOnTheSameOffsets",
     .lines = {Base04(0x0008), Data(0x100, 16), Base04(0x0009), Record(0, 0x100, Counting(1, 16)),
               kEnd},
     .box = Disagree(2, 4, "0x00100"),
     .line = 4},
    {.name = "LinRecordsDisagree",
     .lin = true,
     .lines = {Base02(0x8000), Data(0, 16), Base04(0x0008), Record(0, 0, Counting(0x31, 4)), kEnd},
     .box = Disagree(2, 4, "0x80000"),
     .line = 4},
    // The same for S-records.
    {.name = "SRecordDataTurnedIntoTermination",
     .lines = {SRecord('0', 0, 2, {'f', 'w'}), SRecord('2', 0x080000, 3, Counting(0, 16)),
               SRecord('8', 0x080010, 3, Counting(16, 16)),
               SRecord('2', 0x080020, 3, Counting(32, 16)), SRecord('8', 0x080000, 3, {})},
     .box = kInvalidSRecord,
     .line = 3,
     .refusedAs = "File"},
    {.name = "SRecordDataAfterTermination",
     .lines = {SRecord('1', 0, 2, Counting(0, 16)), SRecord('9', 0, 2, {}),
               SRecord('1', 0x10, 2, Counting(16, 16)), SRecord('9', 0, 2, {})},
     .box = "S-Record-File goes on after its termination record (S7, S8 or S9) \n Download "
            "aborted, please check file",
     .line = 3,
     .refusedAs = "File"},
    {.name = "SRecordCutShort",
     .lines = {SRecord('0', 0, 2, {'f', 'w'}), SRecord('1', 0, 2, Counting(0, 16))},
     .box = "the file ends without its termination record (S7, S8 or S9); it may be cut short",
     .line = 2,
     .refusedAs = "File"},
    {.name = "SRecordHeaderNotFirst",
     .lines = {SRecord('1', 0, 2, Counting(0, 16)), SRecord('0', 0, 2, {'f', 'w'}),
               SRecord('9', 0, 2, {})},
     .box = "S-Record-File has a header record (S0) after its first record \n Download aborted, "
            "please check file",
     .line = 2,
     .refusedAs = "File"},
    {.name = "SRecordsDisagree",
     .lines = {SRecord('1', 0, 2, Counting(0, 16)), SRecord('1', 8, 2, Counting(0, 4)),
               SRecord('9', 0, 2, {})},
     .box = Disagree(1, 2, "0x00008"),
     .line = 2,
     .refusedAs = "File"},
    {.name = "NotFirmware",
     .box = "Not Intel HEX, ELF or S-records\na raw binary needs its load address: tolvik "
            "--base ADDRESS",
     .line = 1,
     .bytes = HexWithByteOrderMark,
     .refusedAs = "File"},
    // Packed firmware: what to do is unpack it.
    {.name = "Gzip",
     .box = "compressed (gzip): unpack it first",
     .bytes = [] { return std::vector<uint8_t>{0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0xFF, 0x03}; },
     .refusedAs = "File"},
    {.name = "Zip",
     .box = "compressed (zip): unpack it first",
     .bytes = [] { return std::vector<uint8_t>{'P', 'K', 0x03, 0x04, 0x14, 0x00, 0x00, 0x08}; },
     .refusedAs = "File"},
    // A raw binary larger than a HEX file's records could hold is larger than any
    // flash: said in its own words.
    {.name = "RawBinaryLargerThanAnyFlash",
     .lin = true,
     .box = "Raw binary too large: the largest flash holds 96256 bytes",
     .bytes = [] { return std::vector<uint8_t>(300 * 1024, 0x5A); },
     .base = 0x80000,
     .refusedAs = "File"},
    // I2C: addresses that only the loss of their high bits would put on the flash.
    {.name = "I2cElfDataInRam",
     .box = OutsideI2cFlash("0x20000000"),
     .bytes = ElfWithDataInRam,
     .refusedAs = "File"},
    {.name = "I2cSRecordsPastTheBusWindow",
     .lines = {SRecord('2', 0x08F7F8, 3, Counting(0, 16)), SRecord('8', 0x080000, 3, {})},
     .box = OutsideI2cFlash("0x8F800"),
     .line = 1,
     .refusedAs = "File"},
    {.name = "I2cBinaryBaseInDecimal",
     .box = OutsideI2cFlash("0x13880"),
     .bytes = [] { return ReadFirmware("dormex.bin"); },
     .base = 80000,
     .refusedAs = "File"},
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedFile> {
 protected:
  std::string File() const {
    const RefusedFile& c = GetParam();
    if (c.path) return c.path[0] == '/' ? c.path : dir / c.path;
    std::ofstream out(dir.Path() / "fw.hex", std::ios::binary);
    if (c.bytes) {
      const std::vector<uint8_t> bytes = c.bytes();
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    for (const std::string& line : c.lines) out << line << "\r\n";
    return dir / "fw.hex";
  }
  // What every command prints on stderr for the file.
  std::string Message(const std::string& file) const {
    const RefusedFile& c = GetParam();
    std::string text = c.rangeWarning ? "tolvik: " + std::string(kRangeWarning) + "\n" : "";
    // A file without a single byte is called empty, which says more than "no data".
    const bool empty = c.lines.empty() && !c.bytes && !c.path;
    if (c.noData && empty) return text + "tolvik: " + file + ": the file is empty\n";
    if (c.noData) return text + "tolvik: no data records in " + file + "\n";
    const std::string place = c.line ? file + ":" + std::to_string(c.line) : file;
    // Every line of a box carries the prefix.
    text += "tolvik: " + place + ": " + c.box + (c.cause ? std::string(" (") + c.cause + ")" : "") +
            "\n";
    for (size_t at = text.find('\n'); at + 1 < text.size(); at = text.find('\n', at + 1)) {
      if (text.compare(at + 1, 8, "tolvik: ") != 0) text.insert(at + 1, "tolvik: ");
    }
    return text;
  }
  // An old program in the target's flash, which a refused file must leave alone;
  // written to in.bin for --sim-flash-in.
  std::vector<uint8_t> OldFlash() const {
    std::vector<uint8_t> bytes(GetParam().lin && !GetParam().smallFlash ? 96256 : 63488);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 29 + (i >> 8));
    std::ofstream out(dir.Path() / "in.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  ScratchDir dir;
};

TEST_P(RefusedFileTest, EveryFrontEndRefusesItAlikeAndTheFlashStaysAsItWas) {
  const RefusedFile& c = GetParam();
  const std::string file = File();
  const std::vector<uint8_t> old = OldFlash();
  const std::vector<std::string> variant =
      c.lin ? std::vector<std::string>{"--variant", "lin"} : std::vector<std::string>{};
  std::vector<std::string> info{"info"}, plan{"plan"},
      flash{"flash",        "--simulate",      "--sim-flash-in",
            dir / "in.bin", "--sim-flash-out", dir / "out.bin"};
  for (auto* args : {&info, &plan, &flash})
    args->insert(args->end(), variant.begin(), variant.end());
  if (c.smallFlash) {
    info.push_back("--small-flash");
    plan.insert(plan.end(), {"--sim-cpu", "5510"});
    flash.insert(flash.end(), {"--sim-cpu", "5510"});
  }
  if (c.base) {
    for (auto* args : {&info, &plan, &flash}) {
      args->insert(args->end(), {"--base", std::to_string(*c.base)});
    }
  }
  for (auto* args : {&info, &plan, &flash}) args->push_back(file);

  const std::string message = Message(file);
  for (const auto& args : {info, plan}) {
    SCOPED_TRACE(args.front());
    const TolvikOutcome r = RunTolvik(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(r.out, "");
  }
  const TolvikOutcome flashed = RunTolvik(flash);
  EXPECT_EQ(flashed.status, 2);
  EXPECT_EQ(flashed.err, message + "failed during load (exit 2) (simulated)\n");
  // Refused before Start: not even the dongle was opened.
  EXPECT_EQ(flashed.out, "");
  EXPECT_EQ(ReadBytes(dir.Path() / "out.bin"), old);
}

// The window's Flash, started as after installing (no settings file): the same box,
// a log line that says nothing was written, and no request that erases anything.
TEST_P(RefusedFileTest, TheWindowsFlashRefusesItBeforeTheFirstErase) {
  const RefusedFile& c = GetParam();
  DongleOptions options;
  options.simulate = true;
  options.variant = c.lin ? "lin" : "i2c";
  options.simCpu = c.smallFlash ? "5510" : "5512";
  const std::vector<uint8_t> old = OldFlash();
  options.simFlashIn = dir / "in.bin";
  std::string error;
  int status = 0;
  ResetProjectState(projectState);
  std::unique_ptr<DongleSession> session = DongleSession::Open(options, error, status);
  ASSERT_TRUE(session) << error;
  testing::RecordingView view;
  SetMessageBoxSink([&view](const std::string& text) { view.boxes.push_back(text); });
  {
    DownloaderDialog dialog(view, c.lin ? kLinVariant : kI2cVariant);
    dialog.UseProgramDirectory(dir.AsProgramDirectory());
    dialog.OnInitDialog();
    projectState.hexFilePath = File();
    projectState.binaryBase = c.base;
    ASSERT_EQ(dialog.OnStart(), 1);
    const uint32_t requestsAfterStart = session->Requests().Requests();
    view.boxes.clear();
    EXPECT_EQ(dialog.OnFlash(), 0);
    EXPECT_EQ(session->Requests().Requests(), requestsAfterStart);
    dialog.RequestClose();
  }
  SetMessageBoxSink({});
  std::vector<std::string> boxes;
  if (c.rangeWarning) boxes.push_back(kRangeWarning);
  boxes.push_back(c.noData ? "No data records in HEX-File \n Download aborted, please check file"
                           : c.box);
  EXPECT_EQ(view.boxes, boxes);
  // An S-record, ELF or raw binary file is no HEX-File.
  const std::string refused = std::string("   ") + c.refusedAs + " refused";
  // Below the refusal, why: the box's text on one line, and what the system said of
  // a file it could not open. A saved log keeps both.
  std::string reason = "   Reason:";
  std::istringstream box(boxes.back());
  for (std::string word; box >> word;) reason += " " + word;
  if (c.cause) reason += std::string(" (") + c.cause + ")";
  const std::vector<std::string> last = {
      c.line ? refused + " at line " + std::to_string(c.line) + ": nothing erased or programmed."
             : refused + ": nothing erased or programmed.",
      reason};
  ASSERT_GE(view.log.size(), last.size());
  EXPECT_EQ(std::vector<std::string>(view.log.end() - 2, view.log.end()), last);
  EXPECT_EQ(session->Simulator()->Flash(), old);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFileTest, ::testing::ValuesIn(kRefusedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvik::e2e
