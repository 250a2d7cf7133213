# Records the commit the sources are at in CommitInfo.h, for the log's welcome lines.
# Run at every build; the header is rewritten only when the commit changes, so an
# unchanged commit recompiles nothing. Without git or a repository it says "unknown".
#   cmake -DSOURCE_DIR=... -DOUTPUT=.../CommitInfo.h -P CommitInfo.cmake
set(TESSEL_COMMIT "unknown")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
  if(result EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    set(TESSEL_COMMIT ${commit})
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/CommitInfo.h.in ${OUTPUT} @ONLY)
