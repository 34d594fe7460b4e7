// Another reader on Windows: a handle of the name sharing everything, with a lock of its own on
// the readers' byte, as every reader takes it.
#include "host/console/Win32.h"

#include <cstdint>

#include "disk/OtherReader.h"
#include "disk/Win32Locks.h"

namespace {

HANDLE HandleOf(long long file) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

}  // namespace

OtherReader::OtherReader(const std::string& path, bool exclusive) {
  const HANDLE opened = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return;
  file_ = static_cast<long long>(reinterpret_cast<std::intptr_t>(opened));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(Dos::Win32Locks::ReaderLockOffset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(Dos::Win32Locks::ReaderLockOffset >> 32);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0u);
  held_ = LockFileEx(opened, flags, 0, 1, 0, &at) != 0;
}

void OtherReader::Leave() {
  if (file_ != -1) CloseHandle(HandleOf(file_));
  file_ = -1;
  held_ = false;
}

bool SomeoneHolds(const std::string& path) {
  const OtherReader probe(path, true);
  return !probe.Holds();
}
