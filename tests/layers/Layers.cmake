# Reads every include of src/ against the layers of ARCHITECTURE.md ("The layers", a row a layer:
# its folder, then the layers it may use, each directly or through the layers below it), and
# fails naming each include that goes against them, or that reaches a system header from outside
# the hosts, the disk and the launcher. A file's layer is the longest folder of the table that
# holds it.
#   cmake -DROOT=<the project> [-DDOC=<ARCHITECTURE.md>] -P Layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT DOC)
  set(DOC ${ROOT}/ARCHITECTURE.md)
endif()

# The table, and what each layer may reach.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/LayerTable.cmake)
zol_read_layer_table(${DOC})
set(layers ${ZOL_LAYERS})

# The layer of a path below src/ (a file or an included header): the longest folder that holds it.
function(layer_of path var)
  set(best "")
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}" length)
    string(LENGTH "${best}" best_length)
    if((path STREQUAL layer OR path MATCHES "^${layer}/") AND length GREATER best_length)
      set(best ${layer})
    endif()
  endforeach()
  set(${var} ${best} PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${ROOT}/src ${ROOT}/src/*.cpp ${ROOT}/src/*.h)
foreach(source IN LISTS sources)
  layer_of(${source} layer)
  if(NOT layer)
    list(APPEND faults "src/${source} is in no layer of ${DOC}")
    continue()
  endif()
  file(STRINGS ${ROOT}/src/${source} includes REGEX "^#include ")
  foreach(include IN LISTS includes)
    if(include MATCHES "^#include \"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      layer_of(${header} target)
      if(NOT target)
        list(APPEND faults "src/${source} includes ${header}, which is in no layer")
      elseif(NOT target IN_LIST ZOL_REACH_${layer})
        list(APPEND faults "src/${source} includes ${header}: ${layer} may not use ${target}")
      endif()
    elseif(include MATCHES "^#include <([^>]+)>")
      # Outside the hosts, the disk and the launcher only the C++ library's own headers.
      set(header ${CMAKE_MATCH_1})
      if(header MATCHES "[./]" AND NOT layer MATCHES "^(host|disk|launcher)(/|$)")
        list(APPEND faults "src/${source} includes the system header <${header}>")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers of ${DOC}:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "The includes of ${count} files follow the layers of ${DOC}")
