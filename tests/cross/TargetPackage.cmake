# The Debian package of a build for another machine, as `make deb-arm64` builds it (cpack, here
# into FOLDER): named and labelled with the target's ARCHITECTURE, its two programs ELF programs of
# the target's processor and byte order (the reader with the edition's INDEX still at its end), its
# Depends worked out for the target with versions, and no error from lintian.
cmake_policy(VERSION 3.20)

# What an ELF program of each Debian architecture says of itself: its class (2: 64 bits), byte
# order (1: little-endian, 2: big-endian) and machine (e_machine).
set(elf_arm64 "2;1;183")  # EM_AARCH64
set(elf_s390x "2;2;22")   # EM_S390
set(elf_amd64 "2;1;62")   # EM_X86_64
if(NOT DEFINED elf_${ARCHITECTURE})
  message(FATAL_ERROR "No ELF header is known here for ${ARCHITECTURE}")
endif()

# Runs a command; its output, or the end of the test when it fails.
function(run output)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE printed
                  ERROR_VARIABLE printed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "${ARGN} failed (${failed}):\n${printed}")
  endif()
  set(${output} "${printed}" PARENT_SCOPE)
endfunction()

# The number in bytes [offset, offset + length) of a file, in the byte order given (1: little).
function(number_at file offset length order output)
  file(READ ${file} hex OFFSET ${offset} LIMIT ${length} HEX)
  set(value 0)
  foreach(i RANGE 1 ${length})
    if(order EQUAL 1)
      math(EXPR at "(${length} - ${i}) * 2")
    else()
      math(EXPR at "(${i} - 1) * 2")
    endif()
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${output} ${value} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
run(ignored ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${FOLDER})
set(package ${FOLDER}/zol_${VERSION}_${ARCHITECTURE}.deb)
if(NOT EXISTS ${package})
  file(GLOB made ${FOLDER}/*.deb)
  message(FATAL_ERROR "cpack made no ${package}, but: ${made}")
endif()

run(architecture dpkg-deb -f ${package} Architecture)
if(NOT architecture STREQUAL ARCHITECTURE)
  message(FATAL_ERROR "The package is labelled ${architecture}, not ${ARCHITECTURE}")
endif()
run(depends dpkg-deb -f ${package} Depends)
foreach(library IN ITEMS libc6 libgcc-s1 libstdc++6 libtinfo6)
  string(REPLACE "+" "\\+" name "${library}")
  if(NOT depends MATCHES "(^|, )${name} \\(>= [0-9][^)]*\\)(,|$)")
    message(FATAL_ERROR "Depends (${depends}) names no version of ${library}")
  endif()
endforeach()
if(depends MATCHES "amd64|:")
  message(FATAL_ERROR "Depends (${depends}) names this machine's packages")
endif()

set(root ${FOLDER}/root)
run(ignored dpkg-deb -x ${package} ${root})
list(GET elf_${ARCHITECTURE} 0 class)
list(GET elf_${ARCHITECTURE} 1 order)
list(GET elf_${ARCHITECTURE} 2 machine)
foreach(program IN ITEMS usr/bin/zol usr/lib/zol/Zol-05.Exe)
  number_at(${root}/${program} 0 4 2 magic)  # 7F "ELF"
  number_at(${root}/${program} 4 1 1 got_class)
  number_at(${root}/${program} 5 1 1 got_order)
  number_at(${root}/${program} 18 2 ${got_order} got_machine)
  if(NOT magic EQUAL 2135247942 OR NOT got_class EQUAL class OR NOT got_order EQUAL order
     OR NOT got_machine EQUAL machine)
    message(FATAL_ERROR "${program} is no ${ARCHITECTURE} program: magic ${magic}, class "
                        "${got_class}, byte order ${got_order}, machine ${got_machine}")
  endif()
endforeach()
file(SIZE ${INDEX} index_size)
file(SIZE ${root}/usr/lib/zol/Zol-05.Exe reader_size)
math(EXPR index_at "${reader_size} - ${index_size}")
file(READ ${root}/usr/lib/zol/Zol-05.Exe tail OFFSET ${index_at} HEX)
file(READ ${INDEX} index HEX)
if(NOT tail STREQUAL index)
  message(FATAL_ERROR "The packaged reader does not end with the edition's index")
endif()

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is not installed (Debian: apt-get install lintian)")
endif()
run(report ${LINTIAN} --fail-on error ${package})
file(SIZE ${package} package_size)
message(STATUS "${package}: ${package_size} bytes, Depends: ${depends}")
if(report)
  message(STATUS "lintian:\n${report}")
endif()
