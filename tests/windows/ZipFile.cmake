# The Windows zip as a person unpacks it: one folder holding Zol-05.Exe, README.txt and
# LICENSE.txt, the texts with Windows' line ends only, README.txt telling to extract first, what a
# broken-off run leaves behind, and the SmartScreen prompt.
#
#   cmake -DBUILD=the Windows build -DZIP=zol-...-windows-x64.zip -DPROGRAM=Zol-05.Exe -DWORK=folder
#         -P ZipFile.cmake
cmake_policy(VERSION 3.20)

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target windows-zip
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot make the zip")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
file(GLOB_RECURSE files RELATIVE ${WORK} ${WORK}/*)
list(SORT files)
get_filename_component(name ${ZIP} NAME)
string(REGEX REPLACE "\\.zip$" "" folder "${name}")
set(wanted ${folder}/LICENSE.txt ${folder}/README.txt ${folder}/Zol-05.Exe)
if(NOT files STREQUAL "${wanted}")
  message(FATAL_ERROR "the zip holds ${files}, not ${wanted}")
endif()

file(SHA256 ${WORK}/${folder}/Zol-05.Exe unpacked)
file(SHA256 ${PROGRAM} built)
if(NOT unpacked STREQUAL built)
  message(FATAL_ERROR "the zip's Zol-05.Exe is not the built one")
endif()

# (file(READ) drops carriage returns: the bytes are read as hex, a blank after each byte's two
# digits, so that a match cannot straddle two bytes.)
foreach(text README.txt LICENSE.txt)
  file(READ ${WORK}/${folder}/${text} content HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${content}")
  string(REGEX MATCHALL "0d 0a " lines "${bytes}")
  list(LENGTH lines count)
  string(REPLACE "0d 0a " "" rest "${bytes}")
  string(FIND "${rest}" "0a " bare)
  if(count LESS 10 OR NOT bare EQUAL -1)
    message(FATAL_ERROR "${text}: ${count} lines end in CR LF, and one without CR at ${bare}")
  endif()
endforeach()

file(READ ${WORK}/${folder}/README.txt readme)
foreach(said "Extract the zip first" "Zol5.Dat stays behind" "SmartScreen" "LICENSE.txt")
  string(FIND "${readme}" "${said}" at)
  if(at LESS 0)
    message(FATAL_ERROR "README.txt does not say \"${said}\"")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
message(STATUS "${name}: the program, README.txt and LICENSE.txt with Windows' line ends")
