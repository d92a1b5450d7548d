#include "image/RecordTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "image/ByteOrigins.h"
#include "image/LoadFault.h"
#include "image/LoadedFiles.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// The last slot of the table is kept for the terminator that ends every load.
constexpr size_t kUsableRecordSlots = kHexRecordSlots - 1;

// Where the next record goes, and what the load has gathered so far.
struct LoadCursor {
  size_t slot = 0;
  uint32_t byteCount = 0;
  uint32_t highestAddress = 0;
};
LoadCursor cursor;
ByteOrigins origins;
// The file (LoadedFiles) each slot's record came from.
std::array<uint16_t, kHexRecordSlots> slotFile{};

bool IsLin() { return projectState.linVariant != kI2cVariant; }

// Page n of the I2C flash is at 512·n, of the LIN window at 0x80000 + 512·n; both
// are (address / 512) mod 256. Pages past the map's end are not recorded.
void MarkPage(uint32_t address) {
  const size_t page = (address / kPageBytes) % 256;
  if (page < kPageMapEntries) projectState.PageMap[page] = 1;
}

void FillSlot(size_t slot, uint32_t address, uint32_t count, const uint8_t* data) {
  HexRecord& record = projectState.HexRecordTable[slot];
  record.valid = 1;
  record.length = static_cast<uint8_t>(count);
  record.SetAddress(address);
  std::memcpy(record.data, data, count);
  slotFile[slot] = static_cast<uint16_t>(CurrentFileIndex());
}

void WriteTerminator(size_t slot) {
  HexRecord& record = projectState.HexRecordTable[slot];
  record.valid = 0;
  record.length = 0;
  record.SetAddress(0);
}

size_t SlotsFor(uint32_t bytes) { return (bytes + kHexRecordDataBytes - 1) / kHexRecordDataBytes; }

// The end of the flash window; each download checks its own limit besides.
uint32_t LastFlashAddress() {
  return TargetOf(projectState.linVariant, projectState.largeFlash).flashLast;
}

}  // namespace

void BeginHexLoad() {
  ClearLoadFault();
  projectState.PageMap.fill(0);
  projectState.hexByteCount = 0;
  cursor = LoadCursor{};
  origins.Clear();
  ForgetLoadedFiles();
}

StoreResult StoreHexRecord(uint32_t address, uint32_t count, const uint8_t* data, uint32_t line) {
  if (count == 0) return StoreResult::kStored;
  const uint64_t end = uint64_t{address} + count;
  if (end > kAddressFieldEnd) return StoreResult::kBeyondAddressField;
  const uint32_t last = static_cast<uint32_t>(end - 1);
  // The LIN target programs its flash block by block, so no slot may run across
  // 0x90000: the record is cut there and each part fills slots of its own.
  const bool straddles = IsLin() && address < kLinBlockBoundary && last >= kLinBlockBoundary;
  const uint32_t firstPart = straddles ? kLinBlockBoundary - address : count;
  const size_t slotsNeeded = SlotsFor(firstPart) + SlotsFor(count - firstPart);
  if (cursor.slot + slotsNeeded > kUsableRecordSlots) return StoreResult::kTableFull;
  if (!origins.Claim(address, data, count, line, CurrentFileIndex())) {
    return StoreResult::kDisagrees;
  }

  if (straddles) ShowMessageBox("Correct HEX-File for Blockmapping");
  for (uint32_t offset = 0; offset < count;) {
    const uint32_t partEnd = offset < firstPart ? firstPart : count;
    const uint32_t chunk = std::min<uint32_t>(kHexRecordDataBytes, partEnd - offset);
    const uint32_t chunkAddress = address + offset;
    // A slot of at most 16 bytes touches at most two pages: those of its first
    // and of its last byte.
    MarkPage(chunkAddress);
    MarkPage(chunkAddress + chunk - 1);
    FillSlot(cursor.slot++, chunkAddress, chunk, data + offset);
    offset += chunk;
  }
  cursor.byteCount += count;
  cursor.highestAddress = std::max(cursor.highestAddress, last);
  return StoreResult::kStored;
}

int StoreRecordOfLine(uint32_t address, uint32_t count, const uint8_t* data, uint32_t line) {
  switch (StoreHexRecord(address, count, data, line)) {
    case StoreResult::kStored:
      return 1;
    case StoreResult::kTableFull:
      // A full table is the size of the file, not the fault of the line that overflows it.
      RefuseLoad(kTextTableFull);
      return 0;
    case StoreResult::kBeyondAddressField:
      RefuseLoad(kTextBeyondAddressField, line);
      return 0;
    case StoreResult::kDisagrees:
      if (origins.EarlierFile() != CurrentFileIndex()) {
        RefuseConflictingLoad(
            Format("Two files give different bytes for address 0x%05X \n Download aborted, "
                   "please check the files",
                   origins.DisagreeingAddress()),
            line,
            FileConflict{LoadedFilePath(origins.EarlierFile()), origins.EarlierLine(),
                         origins.DisagreeingAddress()});
        return 0;
      }
      RefuseLoad(DisagreementText(origins.EarlierLine(), line, origins.DisagreeingAddress()), line);
      return 0;
  }
  return 0;
}

std::string DisagreementText(uint32_t earlierLine, uint32_t line, uint32_t address) {
  const std::string who = line != 0 ? Format("Lines %u and %u give", earlierLine, line)
                                    : std::string("Two parts of the file give");
  return who + Format(
                   " different bytes for address 0x%05X \n Download aborted, please check "
                   "file",
                   address);
}

uint32_t SlotFileIndex(size_t slot) { return slot < slotFile.size() ? slotFile[slot] : 0; }

void MarkSlotEmpty() { projectState.HexRecordTable[cursor.slot].valid = 0; }

void FinishHexLoad() {
  ProjectState& state = projectState;
  state.lastAddress = cursor.highestAddress;
  WriteTerminator(cursor.slot);
  state.hexRecordCount = static_cast<uint32_t>(cursor.slot);
  state.hexByteCount = cursor.byteCount;
  state.usedPageCount = static_cast<uint32_t>(std::count_if(
      state.PageMap.begin(), state.PageMap.end(), [](uint8_t entry) { return entry != 0; }));
  // Only a warning: each download repeats the check with its own limits and refuses.
  if (state.lastAddress > LastFlashAddress()) {
    ShowMessageBox("Last address in file exceeds addressrange \n please check file");
  }
}

void AbandonHexLoad() {
  ProjectState& state = projectState;
  BeginHexLoad();
  WriteTerminator(0);
  state.hexRecordCount = 0;
  state.lastAddress = 0;
  state.usedPageCount = 0;
}

StoreResult PlaceOverErased(uint32_t address, const uint8_t* data, uint32_t count,
                            StampClash& clash) {
  ProjectState& state = projectState;
  if (count == 0 || count > kHexRecordDataBytes) return StoreResult::kStored;
  if (uint64_t{address} + count > kAddressFieldEnd) return StoreResult::kBeyondAddressField;
  // Claiming erased bytes agrees with every byte the files gave as erased and with
  // every address they left alone; any other byte is a clash.
  const std::vector<uint8_t> erased(count, 0xFF);
  if (!origins.Claim(address, erased.data(), count, 0, 0)) {
    clash = StampClash{origins.DisagreeingAddress(), origins.EarlierLine(), origins.EarlierFile()};
    return StoreResult::kDisagrees;
  }
  std::vector<bool> covered(count, false);
  for (int write = 0; write < 2; ++write) {
    for (uint32_t slot = 0; slot < state.hexRecordCount; ++slot) {
      HexRecord& record = state.HexRecordTable[slot];
      if (record.valid != 1) continue;
      for (uint32_t k = 0; k < record.length; ++k) {
        const uint32_t at = record.Address() + k;
        if (at < address || at >= address + count) continue;
        covered[at - address] = true;
        if (write) record.data[k] = data[at - address];
      }
    }
    // Every run of bytes nobody gave takes a slot: known before anything changes.
    size_t runs = 0;
    for (uint32_t k = 0; k < count; ++k) runs += !covered[k] && (k == 0 || covered[k - 1]);
    if (!write && state.hexRecordCount + runs > kUsableRecordSlots) return StoreResult::kTableFull;
  }
  // The bytes nobody gave, as one slot per run of them.
  size_t slot = state.hexRecordCount;
  for (uint32_t k = 0; k < count;) {
    if (covered[k]) {
      ++k;
      continue;
    }
    uint32_t end = k;
    while (end < count && !covered[end]) ++end;
    MarkPage(address + k);
    MarkPage(address + end - 1);
    FillSlot(slot++, address + k, end - k, data + k);
    state.hexByteCount += end - k;
    state.lastAddress = std::max(state.lastAddress, address + end - 1);
    k = end;
  }
  WriteTerminator(slot);
  state.hexRecordCount = static_cast<uint32_t>(slot);
  cursor.slot = slot;
  state.usedPageCount = static_cast<uint32_t>(std::count_if(
      state.PageMap.begin(), state.PageMap.end(), [](uint8_t entry) { return entry != 0; }));
  return StoreResult::kStored;
}

void BuildFlashImage() {
  ProjectState& state = projectState;
  state.FlashImage.fill(0xFF);

  // Records are laid in page order of their first byte, and in table order within
  // a page, so where records overlap the later page, then the later slot, wins.
  std::array<std::vector<uint32_t>, kPageMapEntries> slotsByPage;
  for (uint32_t slot = 0; slot < state.hexRecordCount; ++slot) {
    const HexRecord& record = state.HexRecordTable[slot];
    const uint32_t address = record.Address();
    if (record.valid != 1 || address < kLinFlashBase) continue;
    const uint32_t page = (address - kLinFlashBase) / kPageBytes;
    if (page < kPageMapEntries) slotsByPage[page].push_back(slot);
  }
  for (const auto& slots : slotsByPage) {
    for (uint32_t slot : slots) {
      const HexRecord& record = state.HexRecordTable[slot];
      const size_t offset = record.Address() - kLinFlashBase;
      const size_t count = std::min<size_t>(record.length, kFlashImageBytes - offset);
      std::memcpy(state.FlashImage.data() + offset, record.data, count);
    }
  }
}

}  // namespace tolvik
