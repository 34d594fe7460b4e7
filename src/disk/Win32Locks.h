// How the readers of one folder lock the file they share on Windows, which every reader (and a
// test standing in for one) must do alike: Windows' byte-range locks are mandatory, a shared one
// keeping even its holder from writing the bytes it covers, so the readers lock one byte far
// beyond the end of any file they write instead of the file's bytes.
#pragma once

#include <cstdint>

namespace Dos::Win32Locks {

constexpr std::uint64_t ReaderLockOffset = 0x7FFFFFFF00000000ULL;
constexpr std::uint64_t ReaderLockLength = 1;

}  // namespace Dos::Win32Locks
