# Unity batches by folder: the sources of one folder are compiled a few at a time
# as one translation unit, which saves parsing the same headers again for every
# file. Batches never span folders, so a name clash stays between neighbours and
# a folder's batches change only when that folder changes: a clash shows as a
# redefinition error, fixed by giving one of the two names a more particular one
# (-DTESSEL_UNITY=OFF builds every file alone to tell such an error apart).
#
# The batch files include their sources by a path relative to an include folder
# the target already has, so their text is the same in every clone and ccache
# (with CCACHE_BASEDIR) reuses the objects of another checkout.
#
# tessel_unity_groups(<target> <batch-size> <include-root> <sources>...)
#   <include-root>: the folder the generated #include lines are relative to; it
#   must be on the target's include path.
function(tessel_unity_groups target batch include_root)
  if(NOT TESSEL_UNITY)
    return()
  endif()
  set(folders)
  foreach(src ${ARGN})
    get_filename_component(dir ${src} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}" key)
    list(APPEND folders ${key})
    list(APPEND "files_${key}" ${src})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(batches)
  foreach(key ${folders})
    set(index 0)
    set(count 0)
    set(text "")
    list(LENGTH files_${key} total)
    set(seen 0)
    foreach(src ${files_${key}})
      file(RELATIVE_PATH included ${include_root} ${src})
      string(APPEND text "#include \"${included}\"\n")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR count "${count} + 1")
      math(EXPR seen "${seen} + 1")
      if(count EQUAL batch OR seen EQUAL total)
        set(file ${CMAKE_BINARY_DIR}/unity/${target}/${key}_${index}.cpp)
        file(GENERATE OUTPUT ${file} CONTENT "${text}")
        list(APPEND batches ${file})
        set(text "")
        set(count 0)
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${batches})
endfunction()
