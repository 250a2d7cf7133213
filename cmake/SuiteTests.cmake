# The tests run a few processes at a time, not one process per test: starting the
# test program under the sanitizers costs about a second.
# FreshLibraryPerTest (tests/support/TestMain.cpp) still gives every test an empty
# Library directory.
#
# The suites are listed when CTest starts, from the built test program, so adding a
# test never touches this file.
#
# tessel_suite_tests(<target> SHARDS <n> ENVIRONMENT <list>)
#   Suites named in TESSEL_SUITE_LABELS (prefix=label) run one process each, with
#   that label; the others run as <n> tests, each with its share of their tests
#   (round robin), or one test per suite where <n> is 0.
function(tessel_suite_tests target)
  cmake_parse_arguments(ARG "" "SHARDS" "ENVIRONMENT" ${ARGN})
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
