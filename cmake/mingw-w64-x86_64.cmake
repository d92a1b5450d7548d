# Cross-building tolvik.exe for 64-bit Windows on Debian with MinGW-w64 (the posix
# thread model, for std::thread and std::mutex). Used by scripts/build-windows.sh:
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLVIK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOLVIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVIK_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW tree only, never from the Linux system
# (/usr/include holds glibc's headers); programs run at build time are Linux ones.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/${TOLVIK_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The C++ runtime, libgcc and winpthreads are linked in: tolvik.exe (and the test
# driver DLL) run on a Windows PC without any DLL of the toolchain beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine when CMake or ctest start them.
find_program(TOLVIK_WINE wine)
if(TOLVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVIK_WINE})
endif()
