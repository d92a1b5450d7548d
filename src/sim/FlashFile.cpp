#include <fstream>
#include <iterator>

#include "platform/Format.h"
#include "sim/Simulator.h"

namespace tolvik {

int LoadFlashFile(const std::string& path, SimVariant variant, SimCpu cpu,
                  std::vector<uint8_t>& flash, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Format("cannot open flash file \"%s\"", path.c_str());
    return 0;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = Format("cannot read flash file \"%s\"", path.c_str());
    return 0;
  }
  uint32_t expected = SimFlashSize(variant, cpu);
  if (bytes.size() != expected) {
    error = Format("flash file \"%s\" holds %zu bytes, but the target's flash holds %u",
                   path.c_str(), bytes.size(), expected);
    return 0;
  }
  flash = std::move(bytes);
  return 1;
}

int SaveFlashFile(const std::string& path, const std::vector<uint8_t>& flash, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(flash.data()),
            static_cast<std::streamsize>(flash.size()));
  out.close();
  if (!out) {
    error = Format("cannot write flash file \"%s\"", path.c_str());
    return 0;
  }
  return 1;
}

}  // namespace tolvik
