/* Linked at the flash's bus address 0x80000, as for both variants: the LIN target
   takes the addresses whole, the I2C target sees offsets from 0. Each output
   section ends on 16 bytes, so a HEX converter's lines, which start anew with each
   section, cut the image exactly as one run of bytes would be cut. */
MEMORY {
  FLASH (rx) : ORIGIN = 0x80000, LENGTH = 0x17800
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 8K
}
SECTIONS {
  .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) . = ALIGN(16); } > FLASH
  .data : { *(.data*) . = ALIGN(16); } > RAM AT > FLASH
  .bss (NOLOAD) : { *(.bss*) } > RAM
  _stack_top = ORIGIN(RAM) + LENGTH(RAM);
}
