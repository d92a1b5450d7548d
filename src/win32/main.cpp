#include "win32/DesktopProgram.h"

// TOLVIK_PROGRAM_VARIANT is the build's variant constant: 0 for dormex.exe (I2C), 1
// for velkan.exe (LIN).
int main(int argc, char** argv) {
  return tolvik::RunWin32DesktopProgram(argc, argv, TOLVIK_PROGRAM_VARIANT);
}
