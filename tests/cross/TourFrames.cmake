# The headless tour on both machines: runs zol-headless-frames of the native build and of the build
# for the target (under its emulator) over the same keys, and over the boot, and compares every
# frame they wrote byte for byte (the 4,000 bytes of cells of each key wait, the end, the boot's
# growing bar). RUN names the file that sets NATIVE_COMMAND, TARGET_COMMAND (each the recorder
# and its program), KEYS and FOLDER, where the frames stay for a look when they differ.
cmake_policy(VERSION 3.20)
include(${RUN})

# Runs one side's recorder into folder with the arguments; its output (the tour's exit code).
function(record command folder output)
  file(REMOVE_RECURSE ${folder})
  execute_process(COMMAND ${command} ${folder} ${ARGN}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE printed ERROR_VARIABLE errors
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "${command} ${folder} failed (${failed}):\n${errors}")
  endif()
  set(${output} "${printed}" PARENT_SCOPE)
endfunction()

# The frames a recorder wrote into folder, by name.
function(frames_in folder output)
  file(GLOB names RELATIVE ${folder} ${folder}/*.bin)
  list(SORT names)
  set(${output} ${names} PARENT_SCOPE)
endfunction()

foreach(side NATIVE TARGET)
  record("${${side}_COMMAND}" ${FOLDER}/${side}/tour code "${KEYS}")
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "The tour did not end with 0 on the ${side} side: ${code}")
  endif()
  record("${${side}_COMMAND}" ${FOLDER}/${side}/boot ignored --boot)
endforeach()

string(REGEX MATCHALL "[^ ]+" keys "${KEYS}")
list(LENGTH keys key_count)
set(compared 0)
set(differing "")
foreach(part tour boot)
  frames_in(${FOLDER}/NATIVE/${part} native)
  frames_in(${FOLDER}/TARGET/${part} target)
  if(NOT native STREQUAL target)
    message(FATAL_ERROR "The ${part}'s frames differ in number or name:\n"
                        "native: ${native}\ntarget: ${target}")
  endif()
  list(LENGTH native count)
  # One frame a key wait, a key handed out at each, and the screen at the end.
  math(EXPR tour_frames "${key_count} + 1")
  if(part STREQUAL "tour" AND NOT count EQUAL tour_frames)
    message(FATAL_ERROR "The tour recorded ${count} frames for ${key_count} keys")
  endif()
  if(part STREQUAL "boot" AND count LESS 2)
    message(FATAL_ERROR "The boot recorded ${count} frames, not the growing bar")
  endif()
  foreach(name IN LISTS native)
    file(SHA256 ${FOLDER}/NATIVE/${part}/${name} native_hash)
    file(SHA256 ${FOLDER}/TARGET/${part}/${name} target_hash)
    file(SIZE ${FOLDER}/NATIVE/${part}/${name} size)
    if(NOT size EQUAL 4000)
      message(FATAL_ERROR "${part}/${name} holds ${size} bytes, not a screen's 4,000")
    endif()
    if(NOT native_hash STREQUAL target_hash)
      list(APPEND differing ${part}/${name})
    endif()
    math(EXPR compared "${compared} + 1")
  endforeach()
endforeach()

list(LENGTH differing differing_count)
if(differing_count GREATER 0)
  list(SUBLIST differing 0 10 first)
  list(JOIN first " " first)
  message(FATAL_ERROR "${differing_count} of ${compared} frames differ from the native reader's "
                      "(in ${FOLDER}), the first: ${first}")
endif()
message(STATUS "${compared} frames compared, every one byte for byte the native reader's")
