#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvik {

// Variant flag values of `linVariant`.
inline constexpr uint8_t kI2cVariant = 0;
inline constexpr uint8_t kLinVariant = 1;
// The variant of the standard build: the I2C downloader. The LIN program passes
// kLinVariant to WriteStartupDefaults instead.
inline constexpr uint8_t kBuildVariant = kI2cVariant;

inline constexpr size_t kHexRecordSlots = 8000;
inline constexpr size_t kHexRecordDataBytes = 16;
inline constexpr size_t kPageBytes = 512;
inline constexpr size_t kPageMapEntries = 188;
inline constexpr size_t kFlashImageBytes = kPageMapEntries * kPageBytes;  // 96,256

// One slot of the record table: 21 bytes, address most significant byte first.
struct HexRecord {
  uint8_t valid;
  uint8_t length;
  uint8_t address[3];
  uint8_t data[kHexRecordDataBytes];

  uint32_t Address() const {
    return (uint32_t{address[0]} << 16) | (uint32_t{address[1]} << 8) | address[2];
  }
  void SetAddress(uint32_t a) {
    address[0] = static_cast<uint8_t>(a >> 16);
    address[1] = static_cast<uint8_t>(a >> 8);
    address[2] = static_cast<uint8_t>(a);
  }
};
static_assert(sizeof(HexRecord) == 21);

// One firmware file of a download: its path as given (`-` for standard input) and,
// for a raw binary, where it begins in the target's address space.
struct FirmwarePart {
  std::string path;
  std::optional<uint32_t> base;
};

// The one record of settings, run-time flags, link texts, HEX records and flash
// image. Every layer reads and writes its fields in place, on the one GUI thread.
class ProjectState {
 public:
  virtual ~ProjectState() = default;

  std::string exeDirectory;
  std::string settingsPath;
  std::string hexFilePath;
  uint32_t autoClear = 0;
  uint32_t massEraseEnabled = 0;
  uint32_t programEnabled = 0;
  uint32_t verifyEnabled = 0;
  std::string browserPath;
  std::string helpPath;
  uint32_t dongleOpen = 0;
  std::string usbSpeedText;
  std::string linkDetailText;
  std::string comSpeedText;
  uint8_t linVariant = 0;
  uint32_t configured = 0;
  uint32_t dongleOk = 0;
  uint8_t commPort = 0;
  uint8_t lastDongleReply = 0;
  std::string linkStatusText;
  std::array<HexRecord, kHexRecordSlots> HexRecordTable{};
  std::array<uint8_t, kFlashImageBytes> FlashImage{};
  std::array<uint8_t, kPageMapEntries> PageMap{};
  uint32_t hexByteCount = 0;
  uint32_t hexRecordCount = 0;
  uint32_t lastAddress = 0;
  uint32_t usedPageCount = 0;
  uint32_t recordsPerFrame = 0;
  uint32_t segmentBase = 0;
  // Where a raw binary file begins in the target's address space. A binary says
  // nothing of its own addresses, so it loads only when the command line gave this.
  std::optional<uint32_t> binaryBase;
  // Further firmware files loaded after `hexFilePath` into the same image, each in
  // its own format and, when a raw binary, at its own base (`tolvik flash boot.hex
  // app.hex`). The window loads its one file and leaves this empty.
  std::vector<FirmwarePart> moreFirmwareFiles;
  std::array<uint8_t, 4> fileWord14{};
  // The board's own value (a serial number) and where it goes: placed into the image
  // after the file has been checked, so the pages erased, written and verified, and
  // the LIN checksum word, all take it in. No bytes: the image is the file's alone.
  uint32_t stampAddress = 0;
  std::vector<uint8_t> stampBytes;
  uint8_t secureWritePid = 0;
  uint8_t addressWritePid = 0;
  uint8_t dataWritePid = 0;
  uint8_t statusReadPid = 0;
  uint8_t largeFlash = 0;
  uint32_t checksumSource = 0;
  uint32_t connected = 0;
  std::string dongleFirmwareText;
  std::string dongleHardwareText;
  char cpuLetter = 0;
};

// The one instance, with static storage duration.
extern ProjectState projectState;

// Step 5 of the main window's start-up: the defaults every run begins with, and the
// variant constant of the build. Settings are loaded over them afterwards.
void WriteStartupDefaults(ProjectState& state, uint8_t variant = kBuildVariant);

// Everything back to the freshly constructed state (strings empty, the rest zero),
// for tests that need a clean record.
void ResetProjectState(ProjectState& state);

}  // namespace tolvik
