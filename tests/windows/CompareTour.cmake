# Runs the tour through every section in the Windows edition (under the emulator) and in the
# native reader, and fails unless both ended alike and wrote the same frames, byte for byte.
cmake_policy(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${WINDOWS_TOUR} ${WINDOWS_PROGRAM} ${WORK}/windows.frames
                OUTPUT_VARIABLE windows_end RESULT_VARIABLE windows_failed)
execute_process(COMMAND ${NATIVE_TOUR} ${NATIVE_PROGRAM} ${WORK}/native.frames
                OUTPUT_VARIABLE native_end RESULT_VARIABLE native_failed)
if(windows_failed OR native_failed)
  message(FATAL_ERROR "a tour failed: Windows ${windows_failed}, native ${native_failed}")
endif()
string(STRIP "${windows_end}" windows_end)
string(STRIP "${native_end}" native_end)
if(NOT windows_end STREQUAL "0" OR NOT native_end STREQUAL "0")
  message(FATAL_ERROR "the tours ended with ${windows_end} (Windows) and ${native_end} (native), not 0")
endif()
file(SIZE ${WORK}/native.frames native_size)
math(EXPR frames "${native_size} / 4004")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/windows.frames ${WORK}/native.frames
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the Windows edition's ${frames} frames differ from the native reader's "
                      "(${WORK}/windows.frames, ${WORK}/native.frames)")
endif()
message(STATUS "${frames} frames alike")
