# Makes Zol-05.Exe: the linked program followed by the edition's index file. The program copies
# its last bytes out by a length built into it, so that length and the file's size must agree.
file(STRINGS ${LENGTH_HEADER} length_line REGEX "IndexFileLength = [0-9]+;")
string(REGEX MATCH "IndexFileLength = ([0-9]+)" unused "${length_line}")
set(built_in_length "${CMAKE_MATCH_1}")
if(NOT built_in_length)
  message(FATAL_ERROR "no IndexFileLength found in ${LENGTH_HEADER}")
endif()
file(SIZE ${INDEX} index_size)
if(NOT index_size EQUAL built_in_length)
  message(FATAL_ERROR "${INDEX} is ${index_size} bytes, but the program copies out "
                      "${built_in_length} (IndexFileLength in ${LENGTH_HEADER})")
endif()
# Written beside and renamed over, so that a reader still running from the old file is no obstacle.
execute_process(COMMAND cat ${PROGRAM} ${INDEX} OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${OUTPUT}.new")
endif()
file(CHMOD ${OUTPUT}.new PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
file(RENAME ${OUTPUT}.new ${OUTPUT})
