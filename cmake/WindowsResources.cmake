# The resources every Windows program carries: the program icon (made from
# resources/tolvik.png at build time), a manifest and a VERSIONINFO, compiled by
# windres from packaging/windows/program.rc.in.
set(TOLVIK_WINDOWS_ICON ${CMAKE_BINARY_DIR}/resources/tolvik.ico)
add_custom_command(
  OUTPUT ${TOLVIK_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/make-icon.py ${TOLVIK_WINDOWS_ICON}
          ${CMAKE_SOURCE_DIR}/resources/tolvik.png
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-icon.py ${CMAKE_SOURCE_DIR}/resources/tolvik.png
  COMMENT "Program icon for Windows"
  VERBATIM)
add_custom_target(tolvik_windows_icon DEPENDS ${TOLVIK_WINDOWS_ICON})

# tolvik_windows_resources(TARGET NAME name DESCRIPTION text MANIFEST window|console)
# A window program's manifest asks for the common controls 6 and per-monitor DPI
# awareness; both kinds ask for UTF-8 as the ANSI code page and long paths.
function(tolvik_windows_resources target)
  cmake_parse_arguments(ARG "" "NAME;DESCRIPTION;MANIFEST" "" ${ARGN})
  set(TOLVIK_RC_NAME ${ARG_NAME})
  set(TOLVIK_RC_DESCRIPTION ${ARG_DESCRIPTION})
  set(folder ${CMAKE_BINARY_DIR}/resources/${ARG_NAME})
  set(TOLVIK_RC_MANIFEST ${folder}/${ARG_NAME}.manifest)
  set(TOLVIK_RC_ICON ${TOLVIK_WINDOWS_ICON})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/${ARG_MANIFEST}-program.manifest.in
                 ${TOLVIK_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${folder}/${ARG_NAME}.rc
                 @ONLY)
  target_sources(${target} PRIVATE ${folder}/${ARG_NAME}.rc)
  # windres reads the icon and manifest named in the .rc; a change to either
  # compiles it again.
  set_source_files_properties(${folder}/${ARG_NAME}.rc PROPERTIES
                              OBJECT_DEPENDS "${TOLVIK_WINDOWS_ICON};${TOLVIK_RC_MANIFEST}")
  add_dependencies(${target} tolvik_windows_icon)
endfunction()
