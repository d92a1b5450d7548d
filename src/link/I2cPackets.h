#pragma once
#include <cstdint>

namespace tolvik {

int IdentifyI2cTarget();

}  // namespace tolvik
