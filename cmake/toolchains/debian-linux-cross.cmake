# What the toolchain files for other Debian Linux machines share (aarch64-linux-gnu.cmake,
# s390x-linux-gnu.cmake), which name the target's GNU triplet, processor, Debian architecture and
# qemu-user program before they include this. The C and C++ libraries come with Debian's cross
# compiler (g++-TRIPLET); everything else of the target's is found only in ZOL_SYSROOT, a root of
# the target's own packages (scripts/cross-sysroot.sh makes one), never on this machine. The
# programs built run under qemu-user with that root as their file system's prefix.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ZOL_CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${ZOL_CROSS_TRIPLET})
set(CMAKE_C_COMPILER ${ZOL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZOL_CROSS_TRIPLET}-g++)

set(ZOL_SYSROOT "" CACHE PATH
    "The target's root of packages (scripts/cross-sysroot.sh ${ZOL_DEBIAN_ARCHITECTURE} FOLDER)")
# The checks CMake compiles at the start run in projects of their own, which see this too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZOL_SYSROOT)
if(NOT EXISTS "${ZOL_SYSROOT}/.packages")
  message(FATAL_ERROR "ZOL_SYSROOT (${ZOL_SYSROOT}) is no root of the target's packages: make one "
                      "with scripts/cross-sysroot.sh ${ZOL_DEBIAN_ARCHITECTURE} FOLDER")
endif()

# The compiler takes its own C and C++ libraries and the root's headers and libraries (with
# --sysroot, Debian's cross compilers search their own folders first, then the root's, and no
# longer this machine's /usr/include).
set(CMAKE_SYSROOT ${ZOL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${ZOL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    "${ZOL_SYSROOT}/usr/lib/${ZOL_CROSS_TRIPLET}/pkgconfig:${ZOL_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ZOL_SYSROOT})

# qemu-user runs the programs built: the tests, and the tools that record the reader's screens.
find_program(ZOL_QEMU_PROGRAM NAMES ${ZOL_QEMU} ${ZOL_QEMU}-static
             DOC "qemu-user's emulator of the target (Debian: qemu-user)")
if(ZOL_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOL_QEMU_PROGRAM} -L ${ZOL_SYSROOT})
endif()
