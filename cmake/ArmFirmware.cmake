# Firmware made by the ARM toolchain (Debian binutils-arm-none-eabi), for tests and
# benchmarks: a program assembled and linked for the flash, and the same image as
# objcopy writes it in Intel HEX, S-records and raw binary.
find_program(TOLVIK_ARM_AS arm-none-eabi-as)
find_program(TOLVIK_ARM_LD arm-none-eabi-ld)
find_program(TOLVIK_ARM_OBJCOPY arm-none-eabi-objcopy)
if(TOLVIK_ARM_AS AND TOLVIK_ARM_LD AND TOLVIK_ARM_OBJCOPY)
  set(TOLVIK_ARM_TOOLCHAIN_FOUND TRUE)
else()
  set(TOLVIK_ARM_TOOLCHAIN_FOUND FALSE)
endif()

# tolvik_arm_firmware(NAME SOURCE src LINKER_SCRIPT ld DIRECTORY dir [DEFSYMS A=1 ...])
# writes dir/NAME.o, .elf, .hex, .srec and .bin; the list of them goes to NAME_FILES.
function(tolvik_arm_firmware name)
  cmake_parse_arguments(ARG "" "SOURCE;LINKER_SCRIPT;DIRECTORY" "DEFSYMS" ${ARGN})
  set(base ${ARG_DIRECTORY}/${name})
  set(defsyms)
  foreach(defsym ${ARG_DEFSYMS})
    list(APPEND defsyms --defsym ${defsym})
  endforeach()
  add_custom_command(
    OUTPUT ${base}.o
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_DIRECTORY}
    COMMAND ${TOLVIK_ARM_AS} ${defsyms} -o ${base}.o ${ARG_SOURCE}
    DEPENDS ${ARG_SOURCE}
    VERBATIM)
  add_custom_command(
    OUTPUT ${base}.elf ${base}.hex ${base}.srec ${base}.bin
    COMMAND ${TOLVIK_ARM_LD} -T ${ARG_LINKER_SCRIPT} -o ${base}.elf ${base}.o
    COMMAND ${TOLVIK_ARM_OBJCOPY} -O ihex ${base}.elf ${base}.hex
    COMMAND ${TOLVIK_ARM_OBJCOPY} -O srec ${base}.elf ${base}.srec
    COMMAND ${TOLVIK_ARM_OBJCOPY} -O binary ${base}.elf ${base}.bin
    DEPENDS ${base}.o ${ARG_LINKER_SCRIPT}
    VERBATIM)
  set(${name}_FILES ${base}.o ${base}.elf ${base}.hex ${base}.srec ${base}.bin PARENT_SCOPE)
endfunction()
