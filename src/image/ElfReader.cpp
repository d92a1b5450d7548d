#include "image/ElfReader.h"

#include <libelf.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "image/FirmwareFile.h"
#include "image/HexReader.h"
#include "image/ImageBytes.h"
#include "image/LoadFault.h"
#include "image/RecordTable.h"

namespace tolvik {
namespace {

constexpr const char* kTextNotArm = "ELF-File is not 32-bit little-endian ARM";
constexpr const char* kTextNoLoadableData = "ELF-File has no loadable data";
constexpr const char* kTextSegmentUnreadable = "ELF-File segment cannot be read";
constexpr const char* kTextUnreadable = "ELF-File cannot be read";

struct ElfEnd {
  void operator()(Elf* elf) const { elf_end(elf); }
};
using ElfHandle = std::unique_ptr<Elf, ElfEnd>;

bool IsLittleEndianArm32(Elf* elf) {
  size_t identBytes = 0;
  const char* ident = elf_getident(elf, &identBytes);
  if (ident == nullptr || identBytes < EI_NIDENT) return false;
  if (ident[EI_CLASS] != ELFCLASS32 || ident[EI_DATA] != ELFDATA2LSB) return false;
  const Elf32_Ehdr* header = elf32_getehdr(elf);
  return header != nullptr && header->e_machine == EM_ARM;
}

// The segments with bytes in the file, lowest physical address first, as HEX
// converters write them; a segment that only reserves memory has nothing to flash.
bool LoadableSegments(Elf* elf, std::vector<Elf32_Phdr>& segments) {
  size_t count = 0;
  if (elf_getphdrnum(elf, &count) != 0) return false;
  const Elf32_Phdr* table = count == 0 ? nullptr : elf32_getphdr(elf);
  if (count != 0 && table == nullptr) return false;
  for (size_t i = 0; i < count; ++i) {
    if (table[i].p_type == PT_LOAD && table[i].p_filesz > 0) segments.push_back(table[i]);
  }
  std::stable_sort(segments.begin(), segments.end(),
                   [](const Elf32_Phdr& a, const Elf32_Phdr& b) { return a.p_paddr < b.p_paddr; });
  return true;
}

}  // namespace

void LoadElfFile(const std::string& path) {
  const FirmwareFile file(path);
  if (file.Descriptor() < 0) {
    FailLoad(kTextFileOpenError);
    return;
  }
  elf_version(EV_CURRENT);
  const ElfHandle elf(elf_begin(file.Descriptor(), ELF_C_READ, nullptr));
  if (!elf || elf_kind(elf.get()) != ELF_K_ELF) {
    RefuseLoad(kTextUnreadable);
    return;
  }
  if (!IsLittleEndianArm32(elf.get())) {
    RefuseLoad(kTextNotArm);
    return;
  }
  std::vector<Elf32_Phdr> segments;
  if (!LoadableSegments(elf.get(), segments)) {
    RefuseLoad(kTextSegmentUnreadable);
    return;
  }
  if (segments.empty()) {
    RefuseLoad(kTextNoLoadableData);
    return;
  }
  for (const Elf32_Phdr& segment : segments) {
    // libelf hands out only bytes that lie inside the file.
    const Elf_Data* bytes =
        elf_getdata_rawchunk(elf.get(), segment.p_offset, segment.p_filesz, ELF_T_BYTE);
    if (bytes == nullptr || bytes->d_size != segment.p_filesz) {
      RefuseLoad(kTextSegmentUnreadable);
      return;
    }
    if (!StoreImageBytes(segment.p_paddr, static_cast<const uint8_t*>(bytes->d_buf),
                         segment.p_filesz)) {
      return;
    }
  }
  FinishHexLoad();
}

}  // namespace tolvik
