# The reader for IBM Z Linux (s390x), a big-endian machine, built with Debian's
# g++-s390x-linux-gnu; its programs run here under qemu-s390x. `make test-cross` uses it to show
# that the reader's screens do not depend on the byte order.
set(ZOL_CROSS_TRIPLET s390x-linux-gnu)
set(ZOL_CROSS_PROCESSOR s390x)
set(ZOL_DEBIAN_ARCHITECTURE s390x)
set(ZOL_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
