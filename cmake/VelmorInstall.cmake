# Install rules of files that name other installed files. The prefix is the
# one the suite is installed into (`cmake --install --prefix ...`, a
# package's /usr), known only at install time, so these files are written
# then, into $DESTDIR<prefix>/<destination>, by cmake/InstallForPrefix.cmake.

set(VELMOR_INSTALL_FOR_PREFIX_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallForPrefix.cmake)

# The first install step. The prefix goes unquoted into desktop entries' Exec
# lines and the IBus component's command line: a prefix that would need
# quoting there is refused before anything is installed, rather than
# installing entries that start nothing.
install(CODE [[
  if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/[A-Za-z0-9/._+~-]*$")
    message(FATAL_ERROR "The installation prefix \"${CMAKE_INSTALL_PREFIX}\" must be an absolute path made of "
                        "letters, digits and / . _ + ~ -: the desktop entries and the IBus component name the "
                        "installed programs by it.")
  endif()
]])

function(_velmor_install_for_prefix input destination name programs)
  install(CODE "
    set(VELMOR_INPUT \"${input}\")
    set(VELMOR_DESTINATION \"${destination}\")
    set(VELMOR_NAME \"${name}\")
    set(VELMOR_PROGRAMS \"${programs}\")
    include(\"${VELMOR_INSTALL_FOR_PREFIX_SCRIPT}\")")
endfunction()

# velmor_install_desktop_entry(<desktop file> <program>...)
# Installs a program's desktop entry to share/applications. Its "Exec=<program>"
# lines (the entry's and its actions') name the installed <prefix>/bin/<program>,
# so the entry starts the programs of this installation whatever the PATH.
function(velmor_install_desktop_entry file)
  get_filename_component(file "${file}" ABSOLUTE)
  get_filename_component(name "${file}" NAME)
  _velmor_install_for_prefix("${file}" share/applications "${name}" "${ARGN}")
endfunction()

# velmor_install_with_prefix(<template> <destination> <name>)
# Installs <template> as <destination>/<name> with every "@VELMOR_PREFIX@"
# replaced by the installation's prefix. The template may first be made by
# configure_file: set VELMOR_PREFIX to "@VELMOR_PREFIX@" there to keep it.
function(velmor_install_with_prefix template destination name)
  get_filename_component(template "${template}" ABSOLUTE)
  _velmor_install_for_prefix("${template}" "${destination}" "${name}" "")
endfunction()
