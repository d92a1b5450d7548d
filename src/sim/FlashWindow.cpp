#include "sim/NorFlash.h"
#include "sim/Simulator.h"

namespace tolvik {

namespace {
constexpr uint32_t kLinFlashBase = 0x80000;
constexpr uint32_t kI2cFlashBase = 0;
constexpr uint32_t kSmallFlashBytes = 124 * sim::kFlashPageBytes;  // 63,488
constexpr uint32_t kLargeFlashBytes = 188 * sim::kFlashPageBytes;  // 96,256
}  // namespace

uint32_t SimFlashBase(SimVariant variant) {
  return variant == SimVariant::kLin ? kLinFlashBase : kI2cFlashBase;
}

uint32_t SimFlashSize(SimVariant variant, SimCpu cpu) {
  return variant == SimVariant::kLin && cpu == SimCpu::k5512 ? kLargeFlashBytes : kSmallFlashBytes;
}

}  // namespace tolvik
