# A few bytes of code and data for the build machine's own processor: ELF files of
# another machine and class than the 32-bit ARM ones tolvik flashes.
    .text
    nop
    .data
    .byte 1, 2, 3, 4
