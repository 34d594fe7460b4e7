// The system's file calls of the disk on POSIX systems: descriptors opened relative to the
// folder's own descriptor, flock's advisory locks (which belong to the open file description and
// convert rather than stack), and errno turned into DOS codes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "disk/SystemFiles.h"

namespace Dos {

namespace System {

namespace {

int FolderDescriptor = AT_FDCWD;

int DescriptorOf(File file) {
  return static_cast<int>(file);
}

}  // namespace

const bool LocksStack = false;

bool SelectFolder(const char* path) {
  if (FolderDescriptor >= 0) close(FolderDescriptor);
  FolderDescriptor = AT_FDCWD;
  if (path == nullptr) return true;
  const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    FolderDescriptor = -1;  // no folder: nothing is found by name, least of all in the real one
    return false;
  }
  FolderDescriptor = descriptor;
  return true;
}

// O_NONBLOCK keeps the open of a pipe planted under the name from waiting for good; O_NOFOLLOW
// keeps a symbolic link from redirecting a created file.
ErrorCode Open(const char* name, OpenFor purpose, CallKind kind, File& file) {
  const int flags = purpose == OpenFor::Reading ? O_RDONLY : O_WRONLY | O_CREAT | O_NOFOLLOW;
  const int descriptor = openat(FolderDescriptor, name, flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) return errno == ENXIO ? AccessDenied : ErrorCodeFor(errno, kind);
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return AccessDenied;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  file = descriptor;
  return Ok;
}

bool OwnFile(File file) {
  struct stat info {};
  return fstat(DescriptorOf(file), &info) == 0 && info.st_nlink <= 1;
}

LockTry TryLock(File file, bool exclusive) {
  if (flock(DescriptorOf(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
    return LockTry::Taken;
  }
  return errno == EWOULDBLOCK || errno == EAGAIN ? LockTry::HeldByOthers : LockTry::Failed;
}

void Unlock(File file) {
  flock(DescriptorOf(file), LOCK_UN);
}

bool IdentityOf(File file, Identity& identity) {
  struct stat info {};
  if (fstat(DescriptorOf(file), &info) != 0) return false;
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

bool IdentityOfName(const char* name, Identity& identity) {
  struct stat info {};
  if (fstatat(FolderDescriptor, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

NameKind KindOf(const char* name) {
  struct stat info {};
  if (fstatat(FolderDescriptor, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return NameKind::Nothing;
  return S_ISDIR(info.st_mode) ? NameKind::Directory : NameKind::Other;
}

bool LengthOf(File file, std::int64_t& length) {
  struct stat info {};
  if (fstat(DescriptorOf(file), &info) != 0) return false;
  length = static_cast<std::int64_t>(info.st_size);
  return true;
}

bool SetLength(File file, std::int64_t length) {
  return ftruncate(DescriptorOf(file), static_cast<off_t>(length)) == 0;
}

bool ReadAt(File file, std::int64_t position, std::uint8_t* buffer, std::uint16_t count,
            std::uint16_t& got) {
  const ssize_t result = pread(DescriptorOf(file), buffer, count, static_cast<off_t>(position));
  if (result < 0) return false;
  got = static_cast<std::uint16_t>(result);
  return true;
}

bool WriteAt(File file, std::int64_t position, std::uint8_t byte) {
  return pwrite(DescriptorOf(file), &byte, 1, static_cast<off_t>(position)) == 1;
}

File Duplicate(File file) {
  const int copy = dup(DescriptorOf(file));  // plain dup: every libc has it
  if (copy < 0) return NoFile;
  fcntl(copy, F_SETFD, FD_CLOEXEC);
  return copy;
}

bool CloseFile(File file) {
  return close(DescriptorOf(file)) == 0;
}

bool Remove(const char* name) {
  return unlinkat(FolderDescriptor, name, 0) == 0;
}

// The name was checked to be the held file's just before, under the lock; a check here again
// leaves the moment between them as short as it can be.
bool RemoveHeld(const char* name, File held) {
  Identity ours;
  Identity named;
  if (!IdentityOf(held, ours) || !IdentityOfName(name, named) || !(ours == named)) {
    errno = ENOENT;
    return false;
  }
  return Remove(name);
}

int LastError() {
  return errno;
}

// Each errno value that tells one of the troubles; any other is another trouble.
constexpr struct {
  int Error;
  Trouble Told;
} Troubles[] = {{ENOENT, Trouble::NotFound},     {ENOTDIR, Trouble::NoPath},
                {ENAMETOOLONG, Trouble::NoPath}, {EMFILE, Trouble::TooManyFiles},
                {ENFILE, Trouble::TooManyFiles}, {EACCES, Trouble::Refused},
                {EPERM, Trouble::Refused},       {EROFS, Trouble::Refused},
                {EISDIR, Trouble::Refused},      {ELOOP, Trouble::Refused},
                {ETXTBSY, Trouble::Refused},     {EBUSY, Trouble::Refused},
                {EEXIST, Trouble::Refused},      {EBADF, Trouble::NoHandle},
                {ENOSPC, Trouble::DiskFull},     {EDQUOT, Trouble::DiskFull},
                {EFBIG, Trouble::DiskFull}};

Trouble TroubleOf(int systemError) {
  for (const auto& row : Troubles) {
    if (row.Error == systemError) return row.Told;
  }
  return Trouble::Other;
}

}  // namespace System

}  // namespace Dos
