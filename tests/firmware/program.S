@ A small Cortex-M program as a customer's toolchain builds it: a vector table,
@ code, a table of constants in flash (TABLE_WORDS words, each holding its own
@ address plus a constant, so no two are alike), initialised data that the linker
@ places in flash but runs from RAM, and zeroed data that only reserves RAM.
    .syntax unified
    .cpu cortex-m0
    .thumb

    .section .vectors, "a"
    .word _stack_top
    .word reset + 1
    .rept 14
    .word fault + 1
    .endr

    .text
    .thumb_func
reset:
    ldr r0, =counter
    ldr r1, =table
loop:
    ldr r2, [r1]
    adds r2, r2, #1
    str r2, [r0]
    b loop
    .thumb_func
fault:
    b fault
    .pool

    .section .rodata
table:
    .rept TABLE_WORDS
    .word . + 0x9E3779B9
    .endr

    .data
counter:
    .word 0x12345678, 0xCAFEF00D, 0x0BADBEEF, 0x55AA55AA

    .bss
scratch:
    .space 64
