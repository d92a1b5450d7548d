#pragma once
#include <cstdint>

namespace tolvik {

// main() of dormex.exe (variant 0, I2C) and velkan.exe (variant 1, LIN): reads the
// dongle options as the Linux programs do, opens the window and runs it until it is
// closed. Returns the exit status.
int RunWin32DesktopProgram(int argc, char** argv, uint8_t variant);

}  // namespace tolvik
