# Drops from the list in `var` the sources of the other system: a file whose name ends
# in Posix.cpp is built for Linux only, one ending in Windows.cpp for Windows only.
function(tolvik_system_sources var)
  set(kept)
  foreach(source ${${var}})
    if(WIN32 AND source MATCHES "Posix(Test)?\\.cpp$")
      continue()
    endif()
    if(NOT WIN32 AND source MATCHES "Windows(Test)?\\.cpp$")
      continue()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# One static library per subsystem folder, so a half-finished folder never stops
# the others from building. Sources are globbed: adding a file needs no edit here.
function(tolvik_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  tolvik_system_sources(sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Paths of the build tree as the test programs see them: on Windows they run under
# Wine, where the Linux file system is drive Z:, whatever the current drive is.
if(WIN32)
  set(TOLVIK_TEST_DRIVE "Z:")
else()
  set(TOLVIK_TEST_DRIVE "")
endif()

# One GoogleTest executable per test folder, discovered by ctest. A parameterised
# case is named by its suite's name generator, never by a print of its value. Under
# Wine each start of a program costs seconds, so there a program is one ctest test
# that runs all its cases in one process (scripts/test-windows.sh counts them).
# LINUX_ONLY names the files of tests of what exists only on Linux (libftdi).
function(tolvik_test_folder name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LINUX_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(WIN32)
    foreach(file IN LISTS ARG_LINUX_ONLY)
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/tests/${dir}/${file})
    endforeach()
  endif()
  tolvik_system_sources(sources)
  if(sources)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    # The example firmware, wherever the build tree lies.
    target_compile_definitions(${name}
                               PRIVATE TOLVIK_EXAMPLES_DIR="${TOLVIK_TEST_DRIVE}${CMAKE_SOURCE_DIR}/examples")
    if(WIN32)
      tolvik_windows_dlls(${name})
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES LABELS ${dir})
    else()
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${dir})
    endif()
  endif()
endfunction()
