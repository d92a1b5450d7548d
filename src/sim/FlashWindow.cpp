#include "image/Targets.h"
#include "sim/Simulator.h"

namespace tolvik {

// The simulated target's flash is the flash of the real one: the same window, from
// the table every download reads.
namespace {
const TargetFacts& SimTarget(SimVariant variant, SimCpu cpu) {
  if (variant == SimVariant::kI2c) return kI2cTarget;
  return cpu == SimCpu::k5512 ? kLin5512Target : kLin5510Target;
}
}  // namespace

uint32_t SimFlashBase(SimVariant variant) { return SimTarget(variant, SimCpu::k5512).flashFirst; }

uint32_t SimFlashSize(SimVariant variant, SimCpu cpu) {
  return SimTarget(variant, cpu).FlashBytes();
}

}  // namespace tolvik
