// The disk behind the PC's DOS file calls on POSIX systems: files of the real system in the current
// directory (or the folder a host chose), a DOS-sized handle table, and system errors (errno)
// turned into DOS codes.
//
// Several readers may share one folder. The file a program creates (Zol5.Dat) is held under an
// advisory lock (flock, which belongs to the open file description) from its creation to the
// program's end, and every reader that creates it writes the same bytes. The rules, which every
// system's disk keeps alike:
// - Create opens the name (no symbolic link followed, no other hard link, a regular file only),
//   then tries, without waiting, an exclusive lock. Got: the program is alone; it empties the
//   file and at once turns the lock into a shared one, before the first byte is written.
//   Refused: it tries a shared lock, and writes over the file in place beside the others.
//   Both refused (another holds it exclusively: it is emptying the file, or removing it as the
//   last one out, both for moments): it waits in short rounds (Dos::SetWaitRound's hook answers
//   the user meanwhile) and tries again. No lock is ever waited for in a blocking call, and no
//   one holds the file exclusively while writing it, so a reader stopped or slow while it copies
//   holds up no one.
// - Once it holds the lock, the name must still name the file opened (the last one out may have
//   removed it meanwhile, and a newcomer made it anew): else it opens the name again.
// - Bytes are written in place, never emptying the file again; closing the writing handle sets
//   the length to the end of the bytes written, after the last byte: a reader beside it never
//   sees the file shorter than the bytes it needs, or other bytes.
// - Delete: the program that still holds the file tries, without waiting, to make its lock
//   exclusive. Got: it is the last one out and removes the name, then lets go. Refused (others
//   hold it; on Linux a refused conversion also drops the shared lock), or the name is another
//   file's now: it lets go and leaves the file to them. A process killed lets go with its lock.
// - Where the disk keeps no locks at all, the program acts alone, as on DOS.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "disk/DiskSeams.h"
#include "disk/LockWait.h"
#include "disk/Pace.h"
#include "platform/Dos.h"

namespace Dos {

namespace {

constexpr int HandleSlots = 15;  // DOS's default FILES=20, less the five standard handles

struct OpenFile {
  int Descriptor = -1;
  std::int64_t Position = 0;    // the read and write position; may lie before the start
  std::int64_t WrittenEnd = 0;  // the end of the bytes written through this handle
};

// The file the program created, held under a lock to the program's end so that other readers of
// the folder leave it alone while this one needs it. flock locks belong to the open file
// description, not to a descriptor: the second descriptor kept here holds the lock after the
// writing handle is closed, and the index readers' own opens and closes by name never drop it.
struct HeldFile {
  int LockDescriptor = -1;  // the created file's open file description, kept to the end
  char Name[256] = {};      // the name it was created under, in the current directory
  int WriterSlot = -1;      // the handle that writes it, until closed
};

OpenFile Files[HandleSlots];
HeldFile Held;
Seams::LockStepHook LockStepCall = nullptr;  // a test's hook, or none
int DirectoryDescriptor = AT_FDCWD;

// The open file of a handle, or nullptr.
OpenFile* FileOf(FileHandle handle) {
  if (handle.Slot < 0 || handle.Slot >= HandleSlots) return nullptr;
  OpenFile* file = &Files[handle.Slot];
  return file->Descriptor >= 0 ? file : nullptr;
}

// A free slot of the handle table, or -1.
int FreeSlot() {
  for (int slot = 0; slot < HandleSlots; slot++) {
    if (Files[slot].Descriptor < 0) return slot;
  }
  return -1;
}

// Opens name in the current directory with the flags, into a free slot of the table. Only a
// regular file opens: DOS knows no directories, pipes or devices as files, and the open of a
// pipe planted under the name would otherwise wait for good (O_NONBLOCK keeps it from waiting).
ErrorCode OpenInSlot(const char* name, int flags, CallKind kind, FileHandle& handle) {
  const int slot = FreeSlot();
  if (slot < 0) return TooManyOpenFiles;
  const int descriptor = openat(DirectoryDescriptor, name, flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) return errno == ENXIO ? AccessDenied : ErrorCodeFor(errno, kind);
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return AccessDenied;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  Files[slot].Descriptor = descriptor;
  Files[slot].Position = 0;
  Files[slot].WrittenEnd = 0;
  handle.Slot = slot;
  return Ok;
}

// Tells a test's hook that the lock is being taken at this step.
void ReachLockStep(Seams::LockStep step, const char* name) {
  if (LockStepCall != nullptr) LockStepCall(step, name);
}

// True when flock failed because another open file holds a lock that conflicts; any other failure
// means the disk keeps no locks (then the program acts alone, as on DOS).
bool HeldByOthers() {
  return errno == EWOULDBLOCK || errno == EAGAIN;
}

// True when the name in the current directory still names the open file (the same device and
// inode, a symbolic link not followed): the last reader out may have removed the file, and a new
// one taken the name, between our open and our lock.
bool StillNamed(const char* name, int descriptor) {
  struct stat opened {};
  struct stat named {};
  if (fstat(descriptor, &opened) != 0) return false;
  if (fstatat(DirectoryDescriptor, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Takes a lock on the open file for writing without waiting: exclusive when no other reader
// holds it (alone is then true), else shared beside them. False when another holds it alone, or
// locking failed for another reason (errno tells which).
bool TryLockForWriting(const char* name, int descriptor, bool& alone) {
  alone = flock(descriptor, LOCK_EX | LOCK_NB) == 0 || !HeldByOthers();
  if (alone) return true;
  ReachLockStep(Seams::LockStep::ExclusiveRefused, name);
  return flock(descriptor, LOCK_SH | LOCK_NB) == 0;
}

// Locks the open file for writing, waiting in short rounds while another holds it alone for a
// moment. False when locking failed.
bool LockForWriting(const char* name, int descriptor, bool& alone) {
  while (!TryLockForWriting(name, descriptor, alone)) {
    if (!HeldByOthers()) return false;
    WaitOneRound();
  }
  return true;
}

// Turns the exclusive lock of the emptied file into a shared one, so that newcomers write beside
// this program instead of waiting for it. The conversion need not be atomic: if another took the
// file alone in between, it only empties an empty file, and the shared lock follows in a round.
// Where the disk keeps no locks there is nothing to share.
void ShareLock(int descriptor) {
  while (flock(descriptor, LOCK_SH | LOCK_NB) != 0 && HeldByOthers()) WaitOneRound();
}

// Lets go of the held file: its lock goes with the last descriptor of its open file description.
void ReleaseHeldFile() {
  if (Held.LockDescriptor >= 0) close(Held.LockDescriptor);
  Held = HeldFile{};
}

// True when the name is the held file's.
bool IsHeld(const char* name) {
  return Held.LockDescriptor >= 0 && std::strcmp(Held.Name, name) == 0;
}

// Keeps a descriptor of the created file's open file description to hold its lock to the end.
ErrorCode HoldFile(const char* name, FileHandle handle) {
  const int lock = dup(Files[handle.Slot].Descriptor);  // plain dup: every libc has it
  if (lock < 0) return ErrorCodeFor(errno, CallKind::Create);
  fcntl(lock, F_SETFD, FD_CLOEXEC);
  Held.LockDescriptor = lock;
  std::strncpy(Held.Name, name, sizeof Held.Name - 1);
  Held.WriterSlot = handle.Slot;
  return Ok;
}

// Once the created file is written: its length becomes the bytes written, never before the last
// byte, so that the others never see the file shorter than it was. Alone, it is that long
// already; beside others, an older and longer file loses its tail.
ErrorCode FinishHeldFile(const OpenFile& file) {
  if (file.WrittenEnd > 0 && ftruncate(file.Descriptor, file.WrittenEnd) != 0) {
    return ErrorCodeFor(errno, CallKind::Close);
  }
  Held.WriterSlot = -1;
  return Ok;
}

// True when no other reader holds the held file: its lock becomes exclusive, taken without
// waiting. Where the disk keeps no locks the program counts as alone.
bool LastHolder() {
  return flock(Held.LockDescriptor, LOCK_EX | LOCK_NB) == 0 || !HeldByOthers();
}

}  // namespace

ErrorCode ErrorCodeFor(int systemError, CallKind call) {
  // One table for every call: what a DOS program would have been told for the same trouble.
  switch (call) {
    case CallKind::Read:
      return DiskReadError;
    case CallKind::Write:
      return DiskWriteError;
    default:
      break;
  }
  switch (systemError) {
    case ENOENT:
      return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return PathNotFound;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
      return AccessDenied;
    case EBADF:
      return InvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return call == CallKind::Close ? DiskWriteError : AccessDenied;
    default:
      return GeneralFailure;
  }
}

ErrorCode OpenForReading(const char* name, FileHandle& file) {
  return OpenInSlot(name, O_RDONLY, CallKind::Open, file);
}

ErrorCode CreateForWriting(const char* name, FileHandle& file) {
  if (IsHeld(name)) ReleaseHeldFile();
  // The name may change hands between the open and the lock (the last reader out removing the
  // file, a new one creating it again): then the file locked is not the one named, and the open
  // is done again. A name that keeps changing belongs to something else.
  constexpr int Attempts = 16;
  for (int attempt = 0; attempt < Attempts; attempt++) {
    // O_NOFOLLOW: a symbolic link planted under the name must not redirect the write elsewhere.
    const ErrorCode error =
        OpenInSlot(name, O_WRONLY | O_CREAT | O_NOFOLLOW, CallKind::Create, file);
    if (error != Ok) return error;
    // Nor may a hard link: the file is written only when no other name shares its bytes.
    const int descriptor = Files[file.Slot].Descriptor;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || info.st_nlink > 1) {
      Close(file);
      return AccessDenied;
    }
    ReachLockStep(Seams::LockStep::Opened, name);
    bool alone = false;
    if (!LockForWriting(name, descriptor, alone)) {
      const int lockError = errno;
      Close(file);
      return ErrorCodeFor(lockError, CallKind::Create);
    }
    if (!StillNamed(name, descriptor)) {
      Close(file);  // its only descriptor: the lock goes with it
      continue;
    }
    // Alone, the file is emptied as DOS does, then shared; beside other readers it is written
    // over in place.
    if (alone && ftruncate(descriptor, 0) != 0) {
      const int truncateError = errno;
      Close(file);
      return ErrorCodeFor(truncateError, CallKind::Create);
    }
    if (alone) ShareLock(descriptor);
    const ErrorCode held = HoldFile(name, file);
    if (held != Ok) Close(file);
    return held;
  }
  return AccessDenied;
}

ErrorCode FileSize(FileHandle handle, std::int32_t& size) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  struct stat info {};
  if (fstat(file->Descriptor, &info) != 0) return ErrorCodeFor(errno, CallKind::Seek);
  size = info.st_size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(info.st_size);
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
  const ssize_t result = pread(file->Descriptor, buffer, count, static_cast<off_t>(file->Position));
  if (result < 0) return ErrorCodeFor(errno, CallKind::Read);
  got = static_cast<std::uint16_t>(result);
  file->Position += result;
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
  const ssize_t result = pwrite(file->Descriptor, &byte, 1, static_cast<off_t>(file->Position));
  if (result != 1) return DiskWriteError;
  file->Position++;
  if (file->Position > file->WrittenEnd) file->WrittenEnd = file->Position;
  return Ok;
}

ErrorCode Close(FileHandle& handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  const ErrorCode finished = handle.Slot == Held.WriterSlot ? FinishHeldFile(*file) : Ok;
  const int result = close(file->Descriptor);
  const int error = errno;
  file->Descriptor = -1;
  handle.Slot = -1;
  EndPacedRun();
  if (finished != Ok) return finished;
  return result == 0 ? Ok : ErrorCodeFor(error, CallKind::Close);
}

ErrorCode Delete(const char* name) {
  struct stat info {};
  const bool named = fstatat(DirectoryDescriptor, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
  // DOS deletes files only; a directory of that name is access denied.
  if (named && S_ISDIR(info.st_mode)) return AccessDenied;
  if (IsHeld(name)) {
    const bool ours = named && StillNamed(name, Held.LockDescriptor);
    // Another reader still holds it, or the name is another's now: the file is left to them.
    if ((named && !ours) || !LastHolder()) {
      ReleaseHeldFile();
      return named ? Ok : FileNotFound;
    }
  }
  // The lock goes only after the name: a reader that opened the file meanwhile finds it removed
  // once it has its lock, and creates it anew.
  const int result = unlinkat(DirectoryDescriptor, name, 0);
  const int error = errno;
  if (IsHeld(name)) ReleaseHeldFile();
  if (result != 0) return ErrorCodeFor(error, CallKind::Delete);
  return Ok;
}

void SetCurrentDirectory(const char* path) {
  if (DirectoryDescriptor != AT_FDCWD) close(DirectoryDescriptor);
  DirectoryDescriptor = AT_FDCWD;
  if (path == nullptr) return;
  const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) DirectoryDescriptor = descriptor;
}

void CloseAllFiles() {
  for (OpenFile& file : Files) {
    if (file.Descriptor >= 0) close(file.Descriptor);
    file = OpenFile{};
  }
  ReleaseHeldFile();
  ResetPace();
}

void Seams::SetLockStepHook(LockStepHook hook) {
  LockStepCall = hook;
}

}  // namespace Dos
