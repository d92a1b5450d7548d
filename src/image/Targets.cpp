// The choice of a target by variant and flash size; the facts are in Targets.h.
#include "image/Targets.h"

namespace tolvik {

const TargetFacts& TargetOf(uint8_t variant, uint8_t largeFlash) {
  if (variant == kI2cVariant) return kI2cTarget;
  return largeFlash == 0 ? kLin5510Target : kLin5512Target;
}

}  // namespace tolvik
