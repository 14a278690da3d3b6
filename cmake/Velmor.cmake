# Helpers shared by every folder of the suite.

# Warnings for the suite's own targets (third-party code keeps its own flags).
function(velmor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELMOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The suite's programs, by target name.
set(VELMOR_SUITE_PROGRAMS VelmorKivra Wordbench VelmorDictionaryManager TarnelReader VelmorKivraManager
                          VelmorCharacterPalette)

# Test programs labelled "sanitize" are also built and run under
# AddressSanitizer and UndefinedBehaviorSanitizer by `make test`
# (scripts/run-tests builds this target in a second build folder).
add_custom_target(velmor_sanitized_tests)

# Options of every test program and of the hosts of their precompiled headers
# (testing/CMakeLists.txt), which must match for the headers to be reused:
# line tables only (-g1): enough for a debugger's and a sanitizer's stack
# traces, at a fraction of the full debug information's compile and link time.
# Test code is compiled without optimisation (-O0): the code under test is in
# the suite's libraries, built as the product is, and the test sources (mostly
# GoogleTest and toolkit templates) compile in about half the time.
# GCC 12 sees std::string's operator+ inlined from a precompiled header as
# writing out of bounds (known false positives of its -Warray-bounds and
# -Wstringop-overflow at -O2), so test programs built by GCC leave those out.
# Under the sanitizers, VELMOR_SANITIZED_BUILD tells the tests whose checks
# are exhaustive to sample them.
function(velmor_test_options target)
  velmor_warnings(${target})
  target_compile_options(${target} PRIVATE -O0 $<$<CONFIG:Debug,RelWithDebInfo>:-g1>
                                           $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds>
                                           $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)
  if(VELMOR_SANITIZE)
    target_compile_definitions(${target} PRIVATE VELMOR_SANITIZED_BUILD)
  endif()
endfunction()

# velmor_add_gtest(<name> [GUI] SOURCES ... [LIBS ...] [ENV VAR=value ...] [LABELS ...]
#                  [TIMEOUT <seconds>])
# One GoogleTest program whose tests are registered one by one with ctest.
# Its main() gives every test process a fresh HOME, XDG_* and TMPDIR; with GUI
# it also starts one wxWidgets application (the tests run under Xvfb).
# TIMEOUT replaces ctest's time-out (300 s in `make test`) for tests whose
# work takes minutes on a busy machine.
function(velmor_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    # Linked as an object so that its main() is the program's.
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:velmor_gui_testmain>)
    target_link_libraries(${name} PRIVATE velmor_wx velmor_gui_test_support)
  endif()
  target_link_libraries(${name} PRIVATE velmor_testmain GTest::gtest GTest::gmock ${ARG_LIBS})
  velmor_test_options(${name})
  # Compiled in batches of sources (CMake's unity build): a test program's
  # sources share their headers and GoogleTest's templates, which take most of
  # their compile time.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VELMOR_UNITY_TESTS})
  # Precompiled headers: chosen once every folder has set the program's
  # libraries (velmor_reuse_test_pchs below). C sources, such as checks of a
  # C interface, take none and are compiled on their own.
  set(c_sources ${ARG_SOURCES})
  list(FILTER c_sources INCLUDE REGEX "\\.c$")
  if(c_sources)
    set_source_files_properties(${c_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMOR_TEST_PROGRAMS ${name})
  # The environment the tests need is written beside the program
  # ("<program>.env", one VAR=value a line) and set by the tests' main();
  # ctest's ENVIRONMENT property cannot carry a list through test discovery.
  set(env "VELMOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "VELMOR_BINARY_DIR=${CMAKE_BINARY_DIR}" ${ARG_ENV})
  list(JOIN env "\n" env_text)
  file(GENERATE OUTPUT "$<TARGET_FILE:${name}>.env" CONTENT "${env_text}\n")
  if("sanitize" IN_LIST ARG_LABELS)
    add_dependencies(velmor_sanitized_tests ${name})
  endif()
  set(timeout "")
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${timeout} LABELS "${ARG_LABELS}")
endfunction()

# Whether <target> compiles with wx's flags: it links velmor_wx itself or
# through the usage requirements of the libraries it links.
function(velmor_sees_wx target out)
  set(seen "")
  set(pending ${target})
  set(first TRUE)
  while(pending)
    list(POP_FRONT pending current)
    if(current STREQUAL "velmor_wx")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    # The program's own libraries, then only what theirs pass on to it.
    set(libs "")
    if(first)
      get_target_property(libs ${current} LINK_LIBRARIES)
      set(first FALSE)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs interface)
      # Links made from another folder carry that folder's id ("::@...").
      string(REGEX REPLACE "::@.*$" "" lib "${lib}")
      if(lib AND NOT lib MATCHES "^\\$<" AND NOT lib MATCHES "-NOTFOUND$")
        list(APPEND pending ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Every test program reuses the precompiled headers its compile options fit
# (testing/CMakeLists.txt): the test and wx headers (testing/gui_test_pch.h)
# where it compiles with wx's flags, which change the standard headers
# (_FILE_OFFSET_BITS), the toolkit-free test headers (testing/test_pch.h)
# elsewhere. Runs once the whole source tree is read.
function(velmor_reuse_test_pchs)
  get_property(programs GLOBAL PROPERTY VELMOR_TEST_PROGRAMS)
  foreach(program IN LISTS programs)
    velmor_sees_wx(${program} wx)
    if(wx)
      target_precompile_headers(${program} REUSE_FROM velmor_gui_test_pch)
    else()
      target_precompile_headers(${program} REUSE_FROM velmor_test_pch)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmor_reuse_test_pchs)

# velmor_add_bench(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program placed in <build>/bench/ where `make bench` finds
# it, with the suite's report (bench/report/BenchReport.h).
function(velmor_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark velmor_bench_report ${ARG_LIBS})
  velmor_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# velmor_link_resources(<target> <folder>)
# Makes <folder> the program's resources: linked beside the executable in the
# build tree (where the program looks first) and installed to share/<target>.
function(velmor_link_resources target folder)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${folder} $<TARGET_FILE_DIR:${target}>/resources
    VERBATIM)
  install(DIRECTORY ${folder}/ DESTINATION share/${target})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(velmor_add_all_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
