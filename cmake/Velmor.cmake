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
  velmor_warnings(${name})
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
