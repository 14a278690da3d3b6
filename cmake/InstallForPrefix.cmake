# Run at install time (cmake/VelmorInstall.cmake): writes VELMOR_INPUT to
# $DESTDIR<prefix>/VELMOR_DESTINATION/VELMOR_NAME with "@VELMOR_PREFIX@"
# replaced by the prefix, and "Exec=<program>" lines of a desktop entry
# naming <prefix>/bin/<program> for each program in VELMOR_PROGRAMS.

string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")

file(READ "${VELMOR_INPUT}" text)
string(REPLACE "@VELMOR_PREFIX@" "${prefix}" text "${text}")
foreach(program IN LISTS VELMOR_PROGRAMS)
  foreach(end " " "\n")
    string(REPLACE "\nExec=${program}${end}" "\nExec=${prefix}/bin/${program}${end}" text "${text}")
  endforeach()
endforeach()

set(output "$ENV{DESTDIR}${prefix}/${VELMOR_DESTINATION}/${VELMOR_NAME}")
set(old "")
if(EXISTS "${output}")
  file(READ "${output}" old)
endif()
if(old STREQUAL text)
  message(STATUS "Up-to-date: ${output}")
else()
  message(STATUS "Installing: ${output}")
  file(WRITE "${output}" "${text}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${output}")
