/*
 * Reads a flash image that must match the simulated target's flash size exactly, and writes the
 * simulated flash back out as raw bytes.
 */
#include <filesystem>
#include <fstream>

#include "platform/Format.h"
#include "platform/RegularFile.h"
#include "platform/Utf8Path.h"
#include "platform/VisibleText.h"
#include "sim/Simulator.h"

namespace tolvik {

int LoadFlashFile(const std::string& path, SimVariant variant, SimCpu cpu,
                  std::vector<uint8_t>& flash, std::string& error) {
  const uint32_t expected = SimFlashSize(variant, cpu);
  // Only a regular file, and none larger than the flash: a device such as /dev/zero
  // or a pipe is refused before a byte is read.
  std::string bytes;
  // The read stops at `expected` bytes. kTooLarge is kept so the message can give the file's real
  // size, and a file shorter than the flash is refused as well.
  const FileReadResult read = ReadRegularFile(path, expected, bytes);
  if (read != FileReadResult::kRead && read != FileReadResult::kTooLarge) {
    error = DescribeFileRead(read, path, expected);
    return 0;
  }
  if (read == FileReadResult::kTooLarge || bytes.size() != expected) {
    std::error_code ignored;
    const uintmax_t size = read == FileReadResult::kTooLarge
                               ? std::filesystem::file_size(PathFromUtf8(path), ignored)
                               : bytes.size();
    error = Format("flash file \"%s\" holds %ju bytes, but the target's flash holds %u",
                   NameInMessage(path).c_str(), size, expected);
    return 0;
  }
  flash.assign(bytes.begin(), bytes.end());
  return 1;
}

int SaveFlashFile(const std::string& path, const std::vector<uint8_t>& flash, std::string& error) {
  // The stream is checked only after close, because close flushes and a failed flush would
  // otherwise go unreported. An existing file is truncated first.
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(flash.data()),
            static_cast<std::streamsize>(flash.size()));
  out.close();
  if (!out) {
    error = Format("cannot write flash file \"%s\"", NameInMessage(path).c_str());
    return 0;
  }
  return 1;
}

}  // namespace tolvik
