# One CTest test per GoogleTest suite: a suite's tests run in one process, so a
# suite builds what it shares (a loaded mod, a built world) once, and the run
# does not pay a process start under the sanitizers for every single test.
# FreshLibraryPerTest (tests/support/TestMain.cpp) still gives every test an empty
# Library directory.
#
# The suites are listed when CTest starts, from the built test program, so adding a
# test never touches this file.
#
# tessel_suite_tests(<target> ENVIRONMENT <list> [SHARDS <suite>=<n> ...])
#   Suites named in TESSEL_SUITE_LABELS (prefix=label) get that label; a suite
#   listed in SHARDS runs as n tests, each with its share of the suite's tests.
function(tessel_suite_tests target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT;SHARDS" ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
"set(exe \"$<TARGET_FILE:${target}>\")
set(environment \"${ARG_ENVIRONMENT}\")
set(labels \"${TESSEL_SUITE_LABELS}\")
set(shards \"${ARG_SHARDS}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/SuiteTestsList.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
