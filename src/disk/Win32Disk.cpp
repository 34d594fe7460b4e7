// The disk behind the PC's DOS file calls on Windows: files of the real system in the current
// directory (or the folder a host chose), a DOS-sized handle table, and Win32 errors turned into
// the DOS codes the POSIX disk gives for the same trouble.
// Several readers may share one folder, as on POSIX systems: every handle of the created file
// shares reading, writing and deleting; its readers hold a shared lock to their end, one alone
// empties the file, one beside others writes the same bytes over it in place, and only the last
// one out removes it. Windows' locks are mandatory, so they are taken on a byte far beyond any
// file's end rather than on the bytes read and written.
// <windows.h> names SetCurrentDirectory as a macro for its own; this file undoes that right after
// including it, so that the DOS call of the same name is defined here.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#undef SetCurrentDirectory

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "disk/DiskSeams.h"
#include "disk/LockWait.h"
#include "disk/Pace.h"
#include "disk/Win32Locks.h"
#include "platform/Dos.h"

namespace Dos {

namespace {

constexpr int HandleSlots = 15;  // DOS's default FILES=20, less the five standard handles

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
constexpr DWORD ErrorDiskQuotaExceeded = 1295;    // ERROR_DISK_QUOTA_EXCEEDED

// The byte the readers' locks are taken on, as offset and length halves.
constexpr DWORD LockOffsetLow = static_cast<DWORD>(Win32Locks::ReaderLockOffset & 0xFFFFFFFF);
constexpr DWORD LockOffsetHigh = static_cast<DWORD>(Win32Locks::ReaderLockOffset >> 32);
constexpr DWORD LockLength = static_cast<DWORD>(Win32Locks::ReaderLockLength);

struct OpenFile {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  std::int64_t Position = 0;    // the read and write position; may lie before the start
  std::int64_t WrittenEnd = 0;  // the end of the bytes written through this handle
};

// The file the program created, held under a lock to the program's end. A handle of its own
// holds the lock, so that the writing handle's close and the index readers' opens and closes by
// name never drop it.
struct HeldFile {
  HANDLE LockHandle = INVALID_HANDLE_VALUE;  // the created file, with the lock on it
  char Name[256] = {};                       // the name it was created under
  int WriterSlot = -1;                       // the handle that writes it, until closed
};

OpenFile Files[HandleSlots];
HeldFile Held;
Seams::LockStepHook LockStepCall = nullptr;  // a test's hook, or none
std::string Directory;                       // the current directory's folder; empty: the real one

// The path of a name in the current directory.
std::string PathOf(const char* name) {
  if (Directory.empty()) return name;
  return Directory + "\\" + name;
}

// The open file of a handle, or nullptr.
OpenFile* FileOf(FileHandle handle) {
  if (handle.Slot < 0 || handle.Slot >= HandleSlots) return nullptr;
  OpenFile* file = &Files[handle.Slot];
  return file->Handle != INVALID_HANDLE_VALUE ? file : nullptr;
}

// A free slot of the handle table, or -1.
int FreeSlot() {
  for (int slot = 0; slot < HandleSlots; slot++) {
    if (Files[slot].Handle == INVALID_HANDLE_VALUE) return slot;
  }
  return -1;
}

// The error of the last failed call, as the DOS code for the kind of call.
ErrorCode LastErrorCode(CallKind kind) {
  return ErrorCodeFor(static_cast<int>(GetLastError()), kind);
}

// Opens name in the current directory into a free slot of the table. Only a file on a disk opens:
// DOS knows no directories, pipes or devices (CON, NUL) as files.
ErrorCode OpenInSlot(const char* name, DWORD access, DWORD disposition, DWORD flags, CallKind kind,
                     FileHandle& handle) {
  const int slot = FreeSlot();
  if (slot < 0) return TooManyOpenFiles;
  const HANDLE opened = CreateFileA(PathOf(name).c_str(), access, ShareAll, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return LastErrorCode(kind);
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    return AccessDenied;
  }
  Files[slot].Handle = opened;
  Files[slot].Position = 0;
  Files[slot].WrittenEnd = 0;
  handle.Slot = slot;
  return Ok;
}

// Tells a test's hook that the lock is being taken at this step.
void ReachLockStep(Seams::LockStep step, const char* name) {
  if (LockStepCall != nullptr) LockStepCall(step, name);
}

// Takes the readers' lock on the file: exclusive or shared, at once or waiting. False when it was
// refused (another holds a lock that conflicts) or failed.
bool TakeLock(HANDLE file, bool exclusive, bool wait) {
  OVERLAPPED at{};
  at.Offset = LockOffsetLow;
  at.OffsetHigh = LockOffsetHigh;
  const DWORD flags =
      (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0u) | (wait ? 0u : LOCKFILE_FAIL_IMMEDIATELY);
  return LockFileEx(file, flags, 0, LockLength, 0, &at) != 0;
}

// Lets go of the lock the handle holds.
void DropLock(HANDLE file) {
  OVERLAPPED at{};
  at.Offset = LockOffsetLow;
  at.OffsetHigh = LockOffsetHigh;
  UnlockFileEx(file, 0, LockLength, 0, &at);
}

// Turns the handle's exclusive lock into a shared one without a moment unlocked: a shared lock
// taken through the handle that holds the exclusive one stands beside it, and the exclusive one,
// the first of the two, goes with the first unlock.
void ShareLock(HANDLE file) {
  if (TakeLock(file, false, false)) DropLock(file);
}

// True when a lock was refused because another handle holds one that conflicts; any other failure
// means the disk keeps no locks (then the program acts alone, as on DOS).
bool HeldByOthers() {
  const DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION;
}

// The identity of an open file: its volume and its number there.
struct FileIdentity {
  DWORD Volume = 0;
  DWORD IndexHigh = 0;
  DWORD IndexLow = 0;
  bool operator==(const FileIdentity& other) const {
    return Volume == other.Volume && IndexHigh == other.IndexHigh && IndexLow == other.IndexLow;
  }
};

// Reads the identity of an open file; false when the system cannot tell it.
bool IdentityOf(HANDLE file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) == 0) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// True when the name in the current directory still names the open file (a link not followed):
// the last reader out may have removed the file, and a new one taken the name, between our open
// and our lock.
bool StillNamed(const char* name, HANDLE file) {
  const HANDLE named =
      CreateFileA(PathOf(name).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  FileIdentity opened;
  FileIdentity current;
  const bool same = IdentityOf(file, opened) && IdentityOf(named, current) && opened == current;
  CloseHandle(named);
  return same;
}

// True when the file the created name opened may be written: a file of its own, neither a link
// (symbolic, a junction or any other reparse point) nor one whose bytes another name shares.
bool OwnPlainFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) == 0) return false;
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  return info.nNumberOfLinks <= 1;
}

// Sets the length of an open file.
bool SetLength(HANDLE file, std::int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

// Takes a lock on the created file without waiting: exclusive when no other reader holds it
// (alone is then true), else shared beside them. False when another holds it alone, or locking
// failed for another reason (GetLastError tells which).
bool TryLockForWriting(const char* name, HANDLE file, bool& alone) {
  alone = TakeLock(file, true, false) || !HeldByOthers();
  if (alone) return true;
  ReachLockStep(Seams::LockStep::ExclusiveRefused, name);
  return TakeLock(file, false, false);
}

// Locks the created file for writing, waiting in short rounds while another holds it alone for a
// moment (emptying it, or removing it as the last one out), the host answering between them: no
// lock is waited for in a blocking call, as on POSIX systems. False when locking failed.
bool LockForWriting(const char* name, HANDLE file, bool& alone) {
  while (!TryLockForWriting(name, file, alone)) {
    if (!HeldByOthers()) return false;
    WaitOneRound();
  }
  return true;
}

// Lets go of the held file: its lock goes with its handle.
void ReleaseHeldFile() {
  if (Held.LockHandle != INVALID_HANDLE_VALUE) CloseHandle(Held.LockHandle);
  Held = HeldFile{};
}

// True when the name is the held file's.
bool IsHeld(const char* name) {
  return Held.LockHandle != INVALID_HANDLE_VALUE && std::strcmp(Held.Name, name) == 0;
}

// Keeps a handle of the created file to hold its lock to the end. A duplicate names the same open
// file, which the lock belongs to: it stays until the last handle of the two is closed.
ErrorCode HoldFile(const char* name, FileHandle handle) {
  const HANDLE writer = Files[handle.Slot].Handle;
  HANDLE lock = INVALID_HANDLE_VALUE;
  if (DuplicateHandle(GetCurrentProcess(), writer, GetCurrentProcess(), &lock, 0, FALSE,
                      DUPLICATE_SAME_ACCESS) == 0) {
    return LastErrorCode(CallKind::Create);
  }
  Held.LockHandle = lock;
  std::strncpy(Held.Name, name, sizeof Held.Name - 1);
  Held.WriterSlot = handle.Slot;
  return Ok;
}

// Once the created file is written: beside others, it sets the length to the bytes written,
// never before the last byte, so that the others never see the file shorter than it was.
ErrorCode FinishHeldFile(const OpenFile& file) {
  if (file.WrittenEnd > 0 && !SetLength(file.Handle, file.WrittenEnd)) {
    return LastErrorCode(CallKind::Close);
  }
  Held.WriterSlot = -1;
  return Ok;
}

// True when no other reader holds the held file: its lock becomes exclusive, taken without
// waiting. Where the disk keeps no locks the program counts as alone.
bool LastHolder() {
  DropLock(Held.LockHandle);
  return TakeLock(Held.LockHandle, true, false) || !HeldByOthers();
}

// Removes the held file: through a handle of the name that is the held file's (checked after the
// open, so that what is removed is this reader's file whatever the name meant meanwhile), at once
// where the system allows (the name gone before the lock), else when its last handle closes.
// Only this handle may delete: the others leave the file to programs that share no deleting.
bool RemoveHeldFile(const char* name) {
  const HANDLE named = CreateFileA(PathOf(name).c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  FileIdentity held;
  FileIdentity current;
  if (!IdentityOf(Held.LockHandle, held) || !IdentityOf(named, current) || !(held == current)) {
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

// The attributes of a name in the current directory (a link not followed); false when the name
// names nothing.
bool AttributesOf(const char* name, DWORD& attributes) {
  attributes = GetFileAttributesA(PathOf(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// The Win32 error of a failed call (GetLastError), in the same table as the POSIX disk's errno.
ErrorCode ErrorCodeFor(int systemError, CallKind call) {
  switch (call) {
    case CallKind::Read:
      return DiskReadError;
    case CallKind::Write:
      return DiskWriteError;
    default:
      break;
  }
  switch (static_cast<DWORD>(systemError)) {
    case ERROR_FILE_NOT_FOUND:
      return FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_DELETE_PENDING:
      return AccessDenied;
    case ERROR_INVALID_HANDLE:
      return InvalidHandle;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ErrorDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return call == CallKind::Close ? DiskWriteError : AccessDenied;
    default:
      return GeneralFailure;
  }
}

ErrorCode OpenForReading(const char* name, FileHandle& file) {
  return OpenInSlot(name, GENERIC_READ, OPEN_EXISTING, 0, CallKind::Open, file);
}

ErrorCode CreateForWriting(const char* name, FileHandle& file) {
  if (IsHeld(name)) ReleaseHeldFile();
  // The name may change hands between the open and the lock (the last reader out removing the
  // file, a new one creating it again): then the file locked is not the one named, and the open
  // is done again. A name that keeps changing belongs to something else.
  constexpr int Attempts = 16;
  for (int attempt = 0; attempt < Attempts; attempt++) {
    // The link itself is opened, never what it points to, and then refused with any other name
    // that shares the file's bytes: the program writes only a file of its own.
    const ErrorCode error = OpenInSlot(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS,
                                       FILE_FLAG_OPEN_REPARSE_POINT, CallKind::Create, file);
    if (error != Ok) return error;
    const HANDLE handle = Files[file.Slot].Handle;
    if (!OwnPlainFile(handle)) {
      Close(file);
      return AccessDenied;
    }
    ReachLockStep(Seams::LockStep::Opened, name);
    bool alone = false;
    if (!LockForWriting(name, handle, alone)) {
      const DWORD lockError = GetLastError();
      Close(file);
      return ErrorCodeFor(static_cast<int>(lockError), CallKind::Create);
    }
    if (!StillNamed(name, handle)) {
      Close(file);  // its only handle: the lock goes with it
      continue;
    }
    // Alone, the file is emptied as DOS does, and shared at once, before a byte is written: a
    // reader that joins now, even beside this one stopped, never waits, but writes the same
    // bytes over it in place.
    if (alone) {
      if (!SetLength(handle, 0)) {
        const DWORD emptyError = GetLastError();
        Close(file);
        return ErrorCodeFor(static_cast<int>(emptyError), CallKind::Create);
      }
      ShareLock(handle);
    }
    const ErrorCode held = HoldFile(name, file);
    if (held != Ok) Close(file);
    return held;
  }
  return AccessDenied;
}

ErrorCode FileSize(FileHandle handle, std::int32_t& size) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  LARGE_INTEGER length{};
  if (GetFileSizeEx(file->Handle, &length) == 0) return LastErrorCode(CallKind::Seek);
  size = length.QuadPart > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(length.QuadPart);
  return Ok;
}

ErrorCode Seek(FileHandle handle, std::int32_t position) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  file->Position = position;
  return Ok;
}

ErrorCode ReadBytes(FileHandle handle, std::uint8_t* buffer, std::uint16_t count,
                    std::uint16_t& got) {
  got = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  // DOS reads nothing from a position before the start: it lies past any end, as an unsigned one.
  if (file->Position < 0) return Ok;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(file->Position & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(file->Position >> 32);
  DWORD read = 0;
  if (ReadFile(file->Handle, buffer, count, &read, &at) == 0 &&
      GetLastError() != ERROR_HANDLE_EOF) {
    return LastErrorCode(CallKind::Read);
  }
  got = static_cast<std::uint16_t>(read);
  file->Position += read;
  return Ok;
}

ErrorCode ReadByte(FileHandle handle, std::uint8_t& byte) {
  std::uint16_t got = 0;
  const ErrorCode error = ReadBytes(handle, &byte, 1, got);
  PaceByte();
  if (error != Ok) return error;
  return got == 1 ? Ok : DiskReadError;
}

ErrorCode WriteByte(FileHandle handle, std::uint8_t byte) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  PaceByte();
  if (file->Position < 0) return DiskWriteError;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(file->Position & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(file->Position >> 32);
  DWORD written = 0;
  if (WriteFile(file->Handle, &byte, 1, &written, &at) == 0 || written != 1) return DiskWriteError;
  file->Position++;
  if (file->Position > file->WrittenEnd) file->WrittenEnd = file->Position;
  return Ok;
}

ErrorCode Close(FileHandle& handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  const ErrorCode finished = handle.Slot == Held.WriterSlot ? FinishHeldFile(*file) : Ok;
  const BOOL closed = CloseHandle(file->Handle);
  const DWORD error = GetLastError();
  file->Handle = INVALID_HANDLE_VALUE;
  handle.Slot = -1;
  EndPacedRun();
  if (finished != Ok) return finished;
  return closed != 0 ? Ok : ErrorCodeFor(static_cast<int>(error), CallKind::Close);
}

ErrorCode Delete(const char* name) {
  DWORD attributes = 0;
  const bool named = AttributesOf(name, attributes);
  // DOS deletes files only; a directory of that name is access denied.
  if (named && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return AccessDenied;
  if (IsHeld(name)) {
    const bool ours = named && StillNamed(name, Held.LockHandle);
    // Another reader still holds it, or the name is another's now: the file is left to them.
    if (!ours || !LastHolder()) {
      ReleaseHeldFile();
      return named ? Ok : FileNotFound;
    }
    // The lock goes only after the name: a reader that opened the file meanwhile finds it removed
    // once it has its lock, and creates it anew.
    const bool removed = RemoveHeldFile(name);
    const DWORD error = GetLastError();
    ReleaseHeldFile();
    return removed ? Ok : ErrorCodeFor(static_cast<int>(error), CallKind::Delete);
  }
  if (DeleteFileA(PathOf(name).c_str()) == 0) return LastErrorCode(CallKind::Delete);
  return Ok;
}

void SetCurrentDirectory(const char* path) {
  Directory = path != nullptr ? path : "";
}

void CloseAllFiles() {
  for (OpenFile& file : Files) {
    if (file.Handle != INVALID_HANDLE_VALUE) CloseHandle(file.Handle);
    file = OpenFile{};
  }
  ReleaseHeldFile();
  ResetPace();
}

void Seams::SetLockStepHook(LockStepHook hook) {
  LockStepCall = hook;
}

}  // namespace Dos
