# Checks that the project's own C++ files are laid out as .clang-format says, with clang-format
# 14 (FORMAT): the files git tracks under src/, tests/, tools/, bench/ and fuzz/ (so no build
# folder, node_modules or generated code), or the FILES given. Fails naming each file that
# clang-format would change, and how to mend it.
#   cmake -DROOT=<the project> -DFORMAT=<clang-format> [-DFILES=a;b] -P Format.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT FILES)
  execute_process(COMMAND git -C ${ROOT} ls-files -- src tests tools bench fuzz
                  RESULT_VARIABLE failed OUTPUT_VARIABLE tracked ERROR_QUIET)
  if(failed)
    # Not a git checkout: the same folders read from the disk, less the browser tests' modules.
    file(GLOB_RECURSE tracked RELATIVE ${ROOT} ${ROOT}/src/* ${ROOT}/tests/* ${ROOT}/tools/*
         ${ROOT}/bench/* ${ROOT}/fuzz/*)
    list(FILTER tracked EXCLUDE REGEX "/node_modules/")
  else()
    string(REPLACE "\n" ";" tracked "${tracked}")
  endif()
  list(FILTER tracked INCLUDE REGEX "\\.(cpp|h)$")
  set(FILES "")
  foreach(file IN LISTS tracked)
    if(EXISTS ${ROOT}/${file})
      list(APPEND FILES ${ROOT}/${file})
    endif()
  endforeach()
endif()
if(NOT FILES)
  message(FATAL_ERROR "No C++ files found under ${ROOT}")
endif()

# One run for all of them; each file it would change is named in its warnings ("FILE:LINE:...").
execute_process(COMMAND ${FORMAT} --dry-run --Werror --style=file:${ROOT}/.clang-format ${FILES}
                RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE warnings)
set(misformatted "")
if(failed)
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: (warning|error)" places "${warnings}")
  foreach(place IN LISTS places)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: (warning|error)$" "" file "${place}")
    file(RELATIVE_PATH shown ${ROOT} ${file})
    list(APPEND misformatted ${shown})
  endforeach()
  list(REMOVE_DUPLICATES misformatted)
  if(NOT misformatted)
    message(FATAL_ERROR "${FORMAT} failed:\n${warnings}")
  endif()
endif()
if(misformatted)
  list(JOIN misformatted "\n  " text)
  message(FATAL_ERROR "Not laid out as .clang-format says (mend with ${FORMAT} -i FILE):\n  ${text}")
endif()
list(LENGTH FILES count)
message(STATUS "The ${count} C++ files are laid out as .clang-format says")
