// The disk behind the PC's DOS file calls: files of the real system in the current directory (or
// the folder a host chose), a DOS-sized handle table, and system errors turned into DOS codes.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/Dos.h"

namespace Dos {

namespace {

constexpr int HandleSlots = 15;  // DOS's default FILES=20, less the five standard handles

struct OpenFile {
  int Descriptor = -1;
  std::int64_t Position = 0;  // the read and write position; may lie before the start
};

OpenFile Files[HandleSlots];
int DirectoryDescriptor = AT_FDCWD;
int ByteDelayMicroseconds = 0;
long long NextByteDueNs = 0;  // when the next paced byte may be done, on the monotonic clock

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

// Keeps the disk's pace, if the host set one: byte n is not done before n delays from the first.
// Working to a schedule rather than sleeping a delay per byte keeps a loaded machine, whose every
// short sleep overruns, from stretching the copy far beyond its pace: a late byte sleeps not at all.
void PaceByte() {
  if (ByteDelayMicroseconds <= 0) return;
  constexpr long long RestartAfterNs = 100000000LL;  // a pause this long starts a new schedule
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  if (nowNs - NextByteDueNs > RestartAfterNs) NextByteDueNs = nowNs;
  NextByteDueNs += static_cast<long long>(ByteDelayMicroseconds) * 1000;
  if (NextByteDueNs <= nowNs) return;
#ifdef __EMSCRIPTEN__
  // Emscripten's clock_nanosleep ignores TIMER_ABSTIME: sleep the time that remains instead.
  const long long remainingNs = NextByteDueNs - nowNs;
  const timespec pause{static_cast<time_t>(remainingNs / 1000000000LL),
                       static_cast<long>(remainingNs % 1000000000LL)};
  nanosleep(&pause, nullptr);
#else
  const timespec due{static_cast<time_t>(NextByteDueNs / 1000000000LL),
                     static_cast<long>(NextByteDueNs % 1000000000LL)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
  }
#endif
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
  handle.Slot = slot;
  return Ok;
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
  // O_NOFOLLOW: a symbolic link planted under the name must not redirect the write elsewhere.
  const ErrorCode error = OpenInSlot(name, O_WRONLY | O_CREAT | O_NOFOLLOW, CallKind::Create, file);
  if (error != Ok) return error;
  // Nor may a hard link: the file is emptied only when no other name shares its bytes.
  const int descriptor = Files[file.Slot].Descriptor;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || info.st_nlink > 1) {
    Close(file);
    return AccessDenied;
  }
  if (ftruncate(descriptor, 0) != 0) {
    const int truncateError = errno;
    Close(file);
    return ErrorCodeFor(truncateError, CallKind::Create);
  }
  return Ok;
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
  return Ok;
}

ErrorCode Close(FileHandle& handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  const int result = close(file->Descriptor);
  const int error = errno;
  file->Descriptor = -1;
  handle.Slot = -1;
  return result == 0 ? Ok : ErrorCodeFor(error, CallKind::Close);
}

ErrorCode Delete(const char* name) {
  struct stat info {};
  // DOS deletes files only; a directory of that name is access denied.
  if (fstatat(DirectoryDescriptor, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(info.st_mode)) {
    return AccessDenied;
  }
  if (unlinkat(DirectoryDescriptor, name, 0) != 0) return ErrorCodeFor(errno, CallKind::Delete);
  return Ok;
}

void SetCurrentDirectory(const char* path) {
  if (DirectoryDescriptor != AT_FDCWD) close(DirectoryDescriptor);
  DirectoryDescriptor = AT_FDCWD;
  if (path == nullptr) return;
  const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) DirectoryDescriptor = descriptor;
}

void SetByteTransferDelay(int microseconds) {
  ByteDelayMicroseconds = microseconds;
}

void CloseAllFiles() {
  for (OpenFile& file : Files) {
    if (file.Descriptor >= 0) close(file.Descriptor);
    file = OpenFile{};
  }
}

}  // namespace Dos
