# The libraries of the Windows build, taken from the same Debian packages as on Linux
# where they need no compiling for a system: the header-only CLI11 and nlohmann-json
# (their headers only, seen through a folder of their own, since /usr/include also
# holds glibc's headers that must stay out of a MinGW build), and GoogleTest built
# from the sources Debian's googletest package installs.
set(TOLVIK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TOLVIK_HOST_HEADERS})

# Makes `target` an interface library whose headers are /usr/include/<folder>.
function(tolvik_header_only target folder package)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: scripts/setup.sh installs ${package}")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${TOLVIK_HOST_HEADERS}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TOLVIK_HOST_HEADERS})
endfunction()

tolvik_header_only(CLI11::CLI11 CLI libcli11-dev)
tolvik_header_only(nlohmann_json::nlohmann_json nlohmann nlohmann-json3-dev)

# libgcrypt and libgpg-error are under the LGPL: tolvik.exe links them as the DLLs
# of libgcrypt-mingw-w64-dev, which lie beside every program that needs them (the
# toolchain's -static takes the C++ runtime and winpthreads in, nothing else, since
# the import library is named by its full path).
find_library(TOLVIK_GCRYPT_IMPORT_LIBRARY NAMES libgcrypt.dll.a REQUIRED)
set(TOLVIK_WINDOWS_DLLS "")
foreach(dll libgcrypt-20.dll libgpg-error-0.dll)
  find_file(TOLVIK_DLL_${dll} ${dll} PATH_SUFFIXES bin REQUIRED)
  list(APPEND TOLVIK_WINDOWS_DLLS ${TOLVIK_DLL_${dll}})
endforeach()

# Copies those DLLs beside `target` once it is built.
function(tolvik_windows_dlls target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TOLVIK_WINDOWS_DLLS}
                             $<TARGET_FILE_DIR:${target}>
                     VERBATIM)
endfunction()

if(TOLVIK_BUILD_TESTS)
  set(TOLVIK_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${TOLVIK_GOOGLETEST_SOURCES}/CMakeLists.txt)
    message(FATAL_ERROR "${TOLVIK_GOOGLETEST_SOURCES} is missing: scripts/setup.sh installs googletest")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # It names its libraries GTest::gtest, GTest::gmock, ... as find_package(GTest) does.
  add_subdirectory(${TOLVIK_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Only the tests use it: it is built as their own code is (tests/CMakeLists.txt).
  foreach(target IN ITEMS gtest gtest_main gmock gmock_main)
    target_compile_options(${target} PRIVATE -O1)
  endforeach()
endif()
