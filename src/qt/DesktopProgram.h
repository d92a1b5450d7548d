#pragma once
#include <cstdint>

namespace tolvik {

// main() of dormex (variant 0, I2C) and velkan (variant 1, LIN): reads the dongle
// options, opens the window and runs it until it is closed. Returns the exit status.
int RunDesktopProgram(int argc, char** argv, uint8_t variant);

}  // namespace tolvik
