# The reader for 64-bit ARM Linux (64-bit Raspberry Pi OS, ARM servers), built with Debian's
# g++-aarch64-linux-gnu; its programs run here under qemu-aarch64. `make deb-arm64` uses it:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DZOL_SYSROOT=... -DZOL_NATIVE_TOOLS=...
set(ZOL_CROSS_TRIPLET aarch64-linux-gnu)
set(ZOL_CROSS_PROCESSOR aarch64)
set(ZOL_DEBIAN_ARCHITECTURE arm64)
set(ZOL_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
