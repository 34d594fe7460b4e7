# Removes every file the last install listed (with the DESTDIR it was made with), then the folders
# it made (the lines ending in /) and the reader's own folders when they are left empty, then the
# list. A file or folder that cannot be removed fails it, named with the reason, and the list
# stays for the next try. Run by `make uninstall`.
if(NOT EXISTS "${LIST}")
  message(FATAL_ERROR "nothing to uninstall: ${LIST} is missing (run make install first)")
endif()
find_program(ZOL_RM rm REQUIRED)
find_program(ZOL_RMDIR rmdir REQUIRED)
file(STRINGS "${LIST}" installed)
set(folders)
set(failures)

# Runs the removing command on the path; a failure is kept with what the command said.
function(zol_remove command path)
  execute_process(COMMAND ${command} -- "${path}" RESULT_VARIABLE status ERROR_VARIABLE reason
                  OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    string(STRIP "${reason}" reason)
    set(failures "${failures}\n  ${reason}" PARENT_SCOPE)
  endif()
endfunction()

foreach(entry IN LISTS installed)
  if(entry MATCHES "/$")
    string(REGEX REPLACE "/$" "" folder "${entry}")
    list(APPEND folders "${folder}")
    continue()
  endif()
  # rm -f in any case: a file this user cannot even look at is not gone, and only rm says so.
  if(EXISTS "${entry}" OR IS_SYMLINK "${entry}")
    message(STATUS "Removing ${entry}")
  endif()
  zol_remove("${ZOL_RM};-f" "${entry}")
  get_filename_component(folder "${entry}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "zol")
    list(APPEND folders "${folder}")
  endif()
endforeach()

# The deepest first, so that a folder's own folders have gone before it; one that still holds
# something not installed here stays.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}/")
    zol_remove("${ZOL_RMDIR}" "${folder}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "uninstall failed; ${LIST} is kept for another try:${failures}")
endif()
file(REMOVE "${LIST}")
