/*
 * Turns the ten persisted settings into the settings file's bytes and back. Saving copies the
 * fields out of `ProjectState` with TakePersistedSettings and writes them with EncodeSettings;
 * loading runs DecodeSettings into a `PersistedSettings` and only then copies them into the state
 * with ApplyPersistedSettings. Strings carry a one-, three- or seven-byte length prefix that
 * PutString writes and Reader::String reads back, and every read is checked against the bytes
 * left.
 */
#include "settings/SettingsArchive.h"

#include <optional>

namespace tolvik {
namespace {

// Length prefixes of an archived 8-bit string: one byte below 0xFF, else 0xFF and a
// 16-bit length, where 0xFFFF announces a 32-bit length and 0xFFFE a string of
// 16-bit characters, which this program never writes and cannot take.
constexpr uint8_t kLongLengthMark = 0xFF;
constexpr uint16_t kWideStringMark = 0xFFFE;
constexpr uint16_t kHugeLengthMark = 0xFFFF;

// Every put appends to the end of `out`; nothing already written is changed.
void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

// Low byte first: 0x1234 becomes 34 12.
void PutU16(std::string& out, uint16_t v) {
  PutU8(out, static_cast<uint8_t>(v));
  PutU8(out, static_cast<uint8_t>(v >> 8));
}

// Low half first: 0x00010002 becomes 02 00 01 00.
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}

// A 10-byte string gets the prefix 0A; a 300-byte one gets FF 2C 01; one of 0xFFFE bytes or more
// gets FF FF FF and a four-byte length. 0xFFFE itself takes the long form because a 16-bit 0xFFFE
// would read back as the wide-string mark.
void PutString(std::string& out, const std::string& s) {
  const size_t n = s.size();
  // Below 0xFF, so the value 0xFF stays free to mean that a longer length follows.
  if (n < kLongLengthMark) {
    PutU8(out, static_cast<uint8_t>(n));
  } else if (n < kWideStringMark) {
    PutU8(out, kLongLengthMark);
    PutU16(out, static_cast<uint16_t>(n));
  } else {
    PutU8(out, kLongLengthMark);
    PutU16(out, kHugeLengthMark);
    PutU32(out, static_cast<uint32_t>(n));
  }
  // The characters follow the prefix as they are, with no terminator.
  out += s;
}

// Reads from the front of the file's bytes; every read checks what is left first.
class Reader {
 public:
  // Keeps only a reference, so `bytes` must outlive the Reader.
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  // The position moves only when a byte is actually taken.
  std::optional<uint8_t> U8() {
    if (Left() < 1) return std::nullopt;
    return static_cast<uint8_t>(bytes_[pos_++]);
  }
  std::optional<uint16_t> U16() {
    auto lo = U8();
    if (!lo) return std::nullopt;
    auto hi = U8();
    if (!hi) return std::nullopt;
    // Puts the two bytes back together in the order PutU16 wrote them.
    return static_cast<uint16_t>(*lo | (*hi << 8));
  }
  std::optional<uint32_t> U32() {
    auto lo = U16();
    if (!lo) return std::nullopt;
    auto hi = U16();
    if (!hi) return std::nullopt;
    return uint32_t{*lo} | (uint32_t{*hi} << 16);
  }
  // Follows the three prefix forms of PutString: FF 2C 01 gives n = 300, and FF FF FF plus four
  // bytes gives a 32-bit length.
  std::optional<std::string> String() {
    auto first = U8();
    if (!first) return std::nullopt;
    uint32_t n = *first;
    if (*first == kLongLengthMark) {
      auto n16 = U16();
      // A string of 16-bit characters is refused rather than read as 8-bit bytes.
      if (!n16 || *n16 == kWideStringMark) return std::nullopt;
      n = *n16;
      if (*n16 == kHugeLengthMark) {
        auto n32 = U32();
        if (!n32) return std::nullopt;
        n = *n32;
      }
    }
    // A damaged length must not make us allocate what the file does not hold.
    if (n > Left()) return std::nullopt;
    // `n` is at most Left() here, so the copy holds exactly the bytes that are present.
    std::string s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  // Never below zero, because no read moves `pos_` past the end.
  size_t Left() const { return bytes_.size() - pos_; }
  const std::string& bytes_;
  size_t pos_ = 0;
};

}  // namespace

// Copies exactly the ten fields that EncodeSettings writes; every other state field is left out.
PersistedSettings TakePersistedSettings(const ProjectState& state) {
  PersistedSettings s;
  s.massEraseEnabled = state.massEraseEnabled;
  s.verifyEnabled = state.verifyEnabled;
  s.programEnabled = state.programEnabled;
  s.autoClear = state.autoClear;
  s.hexFilePath = state.hexFilePath;
  s.commPort = state.commPort;
  s.configured = state.configured;
  s.browserPath = state.browserPath;
  s.helpPath = state.helpPath;
  s.checksumSource = state.checksumSource;
  return s;
}

// The reverse of TakePersistedSettings; it overwrites all ten fields and nothing else.
void ApplyPersistedSettings(const PersistedSettings& s, ProjectState& state) {
  state.massEraseEnabled = s.massEraseEnabled;
  state.verifyEnabled = s.verifyEnabled;
  state.programEnabled = s.programEnabled;
  state.autoClear = s.autoClear;
  state.hexFilePath = s.hexFilePath;
  state.commPort = s.commPort;
  state.configured = s.configured;
  state.browserPath = s.browserPath;
  state.helpPath = s.helpPath;
  state.checksumSource = s.checksumSource;
}

// The order here is the file layout, and DecodeSettings must read in the same order. Only the port
// takes a single byte.
std::string EncodeSettings(const PersistedSettings& s) {
  std::string out;
  PutU32(out, s.massEraseEnabled);
  PutU32(out, s.verifyEnabled);
  PutU32(out, s.programEnabled);
  PutU32(out, s.autoClear);
  PutString(out, s.hexFilePath);
  PutU8(out, s.commPort);
  PutU32(out, s.configured);
  PutString(out, s.browserPath);
  PutString(out, s.helpPath);
  PutU32(out, s.checksumSource);
  return out;
}

// Reads all ten records before looking at any of them. A failed read leaves the later reads
// failing too or reading misplaced bytes, but the check below refuses the file either way.
int DecodeSettings(const std::string& bytes, PersistedSettings& out) {
  Reader in(bytes);
  auto massErase = in.U32();
  auto verify = in.U32();
  auto program = in.U32();
  auto autoClear = in.U32();
  auto hexFile = in.String();
  auto port = in.U8();
  auto configured = in.U32();
  auto browser = in.String();
  auto help = in.String();
  auto checksum = in.U32();
  // A damaged file is refused as a whole: applying half of it would mix two setups.
  if (!massErase || !verify || !program || !autoClear || !hexFile || !port || !configured ||
      !browser || !help || !checksum)
    return 0;
  // Reached only when all ten reads succeeded, so `out` is changed completely or not at all.
  out.massEraseEnabled = *massErase;
  out.verifyEnabled = *verify;
  out.programEnabled = *program;
  out.autoClear = *autoClear;
  out.hexFilePath = std::move(*hexFile);
  out.commPort = *port;
  out.configured = *configured;
  out.browserPath = std::move(*browser);
  out.helpPath = std::move(*help);
  out.checksumSource = *checksum;
  return 1;
}

}  // namespace tolvik
