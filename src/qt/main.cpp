#include "qt/DesktopProgram.h"

// TOLVIK_PROGRAM_VARIANT is the build's variant constant: 0 for dormex (I2C), 1 for
// velkan (LIN).
int main(int argc, char** argv) {
  return tolvik::RunDesktopProgram(argc, argv, TOLVIK_PROGRAM_VARIANT);
}
