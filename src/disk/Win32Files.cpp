// The system's file calls of the disk on Windows: handles that share reading, writing and
// deleting with every other reader's, paths in the folder chosen, byte-range locks on the one
// byte far beyond any file's end that every reader locks (Win32Locks.h; Windows' locks are
// mandatory, and a lock taken through a handle that holds one stands beside it), and Win32
// errors turned into the DOS codes the POSIX disk gives for the same trouble.
// <windows.h> names SetCurrentDirectory as a macro for its own; this file undoes that right after
// including it, so that the DOS call of the same name stays itself.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#undef SetCurrentDirectory

#include <string>

#include "disk/SystemFiles.h"
#include "disk/Win32Locks.h"

namespace Dos {

namespace System {

namespace {

// Every handle shares everything: other readers hold, write over and remove the same file.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows 10's removal of a name at once, before the file's last handle is closed, which
// mingw-w64's headers offer only under a version test that never passes.
constexpr auto FileDispositionInfoExClass = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct DispositionEx {
  DWORD Flags;
};
constexpr DWORD DispositionDelete = 0x1;          // FILE_DISPOSITION_FLAG_DELETE
constexpr DWORD DispositionPosixSemantics = 0x2;  // FILE_DISPOSITION_FLAG_POSIX_SEMANTICS

// The byte the readers' locks are taken on, as offset and length halves.
constexpr DWORD LockOffsetLow = static_cast<DWORD>(Win32Locks::ReaderLockOffset & 0xFFFFFFFF);
constexpr DWORD LockOffsetHigh = static_cast<DWORD>(Win32Locks::ReaderLockOffset >> 32);
constexpr DWORD LockLength = static_cast<DWORD>(Win32Locks::ReaderLockLength);

std::string Folder;  // the folder chosen; empty: the real current directory

HANDLE HandleOf(File file) {
  return reinterpret_cast<HANDLE>(file);
}

// The path of a name in the folder.
std::string PathOf(const char* name) {
  if (Folder.empty()) return name;
  return Folder + "\\" + name;
}

// An overlapped position: where a read, a write or a lock is.
OVERLAPPED At(std::uint64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

bool IdentityOfHandle(HANDLE file, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) == 0) return false;
  identity = {info.dwVolumeSerialNumber,
              (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

}  // namespace

const bool LocksStack = true;

bool SelectFolder(const char* path) {
  Folder = path != nullptr ? path : "";
  if (path == nullptr) return true;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Only a file on a disk opens: DOS knows no directories, pipes or devices (CON, NUL) as files. A
// created file's link (symbolic, a junction or any other reparse point) is opened itself.
ErrorCode Open(const char* name, OpenFor purpose, CallKind kind, File& file) {
  const bool reading = purpose == OpenFor::Reading;
  const HANDLE opened = CreateFileA(
      PathOf(name).c_str(), reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE, ShareAll,
      nullptr, reading ? OPEN_EXISTING : OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL | (reading ? 0u : static_cast<DWORD>(FILE_FLAG_OPEN_REPARSE_POINT)),
      nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return ErrorCodeFor(static_cast<int>(GetLastError()), kind);
  }
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    return AccessDenied;
  }
  file = reinterpret_cast<File>(opened);
  return Ok;
}

bool OwnFile(File file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(HandleOf(file), &info) == 0) return false;
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  return info.nNumberOfLinks <= 1;
}

LockTry TryLock(File file, bool exclusive) {
  OVERLAPPED at = At(Win32Locks::ReaderLockOffset);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0u);
  if (LockFileEx(HandleOf(file), flags, 0, LockLength, 0, &at) != 0) return LockTry::Taken;
  return GetLastError() == ERROR_LOCK_VIOLATION ? LockTry::HeldByOthers : LockTry::Failed;
}

void Unlock(File file) {
  OVERLAPPED at = At(Win32Locks::ReaderLockOffset);
  UnlockFileEx(HandleOf(file), 0, LockLength, 0, &at);
}

bool IdentityOf(File file, Identity& identity) {
  return IdentityOfHandle(HandleOf(file), identity);
}

bool IdentityOfName(const char* name, Identity& identity) {
  const HANDLE named =
      CreateFileA(PathOf(name).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool known = IdentityOfHandle(named, identity);
  CloseHandle(named);
  return known;
}

NameKind KindOf(const char* name) {
  const DWORD attributes = GetFileAttributesA(PathOf(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::Nothing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::Directory : NameKind::Other;
}

bool LengthOf(File file, std::int64_t& length) {
  LARGE_INTEGER size{};
  if (GetFileSizeEx(HandleOf(file), &size) == 0) return false;
  length = size.QuadPart;
  return true;
}

bool SetLength(File file, std::int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(HandleOf(file), FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool ReadAt(File file, std::int64_t position, std::uint8_t* buffer, std::uint16_t count,
            std::uint16_t& got) {
  OVERLAPPED at = At(static_cast<std::uint64_t>(position));
  DWORD read = 0;
  if (ReadFile(HandleOf(file), buffer, count, &read, &at) == 0 &&
      GetLastError() != ERROR_HANDLE_EOF) {
    return false;
  }
  got = static_cast<std::uint16_t>(read);
  return true;
}

bool WriteAt(File file, std::int64_t position, std::uint8_t byte) {
  OVERLAPPED at = At(static_cast<std::uint64_t>(position));
  DWORD written = 0;
  return WriteFile(HandleOf(file), &byte, 1, &written, &at) != 0 && written == 1;
}

// A duplicate names the same open file, which the lock belongs to: it stays until the last
// handle of the two is closed.
File Duplicate(File file) {
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (DuplicateHandle(GetCurrentProcess(), HandleOf(file), GetCurrentProcess(), &copy, 0, FALSE,
                      DUPLICATE_SAME_ACCESS) == 0) {
    return NoFile;
  }
  return reinterpret_cast<File>(copy);
}

bool CloseFile(File file) {
  return CloseHandle(HandleOf(file)) != 0;
}

bool Remove(const char* name) {
  return DeleteFileA(PathOf(name).c_str()) != 0;
}

// Through a handle of the name that is the held file's (checked after the open, so that what is
// removed is this reader's file whatever the name meant meanwhile), at once where the system
// allows (the name gone before the lock), else when its last handle closes. Only this handle may
// delete: the others leave the file to programs that share no deleting.
bool RemoveHeld(const char* name, File held) {
  const HANDLE named = CreateFileA(PathOf(name).c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  Identity ours;
  Identity current;
  if (!IdentityOf(held, ours) || !IdentityOfHandle(named, current) || !(ours == current)) {
    CloseHandle(named);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  DispositionEx now{DispositionDelete | DispositionPosixSemantics};
  bool removed =
      SetFileInformationByHandle(named, FileDispositionInfoExClass, &now, sizeof now) != 0;
  if (!removed) {
    FILE_DISPOSITION_INFO onClose{};
    onClose.DeleteFile = TRUE;
    removed = SetFileInformationByHandle(named, FileDispositionInfo, &onClose, sizeof onClose) != 0;
  }
  const DWORD error = GetLastError();
  CloseHandle(named);
  SetLastError(error);
  return removed;
}

int LastError() {
  return static_cast<int>(GetLastError());
}

// Each Win32 error that tells one of the troubles, beside the POSIX disk's errno values for the
// same; any other is another trouble.
constexpr DWORD ErrorDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED
constexpr struct {
  DWORD Error;
  Trouble Told;
} Troubles[] = {{ERROR_FILE_NOT_FOUND, Trouble::NotFound},
                {ERROR_PATH_NOT_FOUND, Trouble::NoPath},
                {ERROR_INVALID_NAME, Trouble::NoPath},
                {ERROR_BAD_PATHNAME, Trouble::NoPath},
                {ERROR_FILENAME_EXCED_RANGE, Trouble::NoPath},
                {ERROR_DIRECTORY, Trouble::NoPath},
                {ERROR_TOO_MANY_OPEN_FILES, Trouble::TooManyFiles},
                {ERROR_ACCESS_DENIED, Trouble::Refused},
                {ERROR_SHARING_VIOLATION, Trouble::Refused},
                {ERROR_LOCK_VIOLATION, Trouble::Refused},
                {ERROR_WRITE_PROTECT, Trouble::Refused},
                {ERROR_FILE_EXISTS, Trouble::Refused},
                {ERROR_ALREADY_EXISTS, Trouble::Refused},
                {ERROR_CANT_ACCESS_FILE, Trouble::Refused},
                {ERROR_CANT_RESOLVE_FILENAME, Trouble::Refused},
                {ERROR_DELETE_PENDING, Trouble::Refused},
                {ERROR_INVALID_HANDLE, Trouble::NoHandle},
                {ERROR_DISK_FULL, Trouble::DiskFull},
                {ERROR_HANDLE_DISK_FULL, Trouble::DiskFull},
                {ErrorDiskQuotaExceeded, Trouble::DiskFull},
                {ERROR_FILE_TOO_LARGE, Trouble::DiskFull}};

Trouble TroubleOf(int systemError) {
  for (const auto& row : Troubles) {
    if (row.Error == static_cast<DWORD>(systemError)) return row.Told;
  }
  return Trouble::Other;
}

}  // namespace System

}  // namespace Dos
