// The disk behind the PC's DOS file calls, on every system: files of the real system in the
// folder that stands for the current directory, a DOS-sized handle table, and the rules by which
// several readers of one folder share the file they create, written once over the system's own
// calls (SystemFiles.h).
//
// The file a program creates (Zol5.Dat) is held under a lock from its creation to the program's
// end, and every reader that creates it writes the same bytes. The rules:
// - Create opens the name (no link followed, no other name sharing its bytes, a regular file
//   only), then tries, without waiting, an exclusive lock. Got: the program is alone; it empties
//   the file and at once turns the lock into a shared one, before the first byte is written.
//   Refused: it tries a shared lock, and writes over the file in place beside the others.
//   Both refused (another holds it exclusively: it is emptying the file, or removing it as the
//   last one out, both for moments): it waits in short rounds (Dos::SetWaitRound's hook answers
//   the user meanwhile) and tries again. No lock is ever waited for in a blocking call, and no
//   one holds the file exclusively while writing it, so a reader stopped or slow while it copies
//   holds up no one.
// - Once it holds the lock, the name must still name the file opened (the last one out may have
//   removed it meanwhile, and a newcomer made it anew): else it opens the name again.
// - One file is held at a time: creating another name while one is held is refused.
// - Bytes are written in place, never emptying the file again; closing the writing handle sets
//   the length to the end of the bytes written, after the last byte: a reader beside it never
//   sees the file shorter than the bytes it needs, or other bytes.
// - Delete: the program that still holds the file tries, without waiting, to make its lock
//   exclusive. Got: it is the last one out and removes the name, then lets go. Refused (others
//   hold it), or the name is gone or another file's now: it lets go and leaves the file to them.
//   A process killed lets go with its lock.
// - Where the disk keeps no locks at all, the program acts alone, as on DOS.
// - A folder that cannot be opened leaves the disk without one: every call by name fails.
#include <cstdint>
#include <cstring>

#include "disk/DiskSeams.h"
#include "disk/LockWait.h"
#include "disk/Pace.h"
#include "disk/SystemFiles.h"
#include "platform/Dos.h"

namespace Dos {

namespace {

using System::File;
using System::LockTry;
using System::NoFile;

constexpr int HandleSlots = 15;  // DOS's default FILES=20, less the five standard handles

struct OpenFile {
  File Opened = NoFile;
  std::int64_t Position = 0;    // the read and write position; may lie before the start
  std::int64_t WrittenEnd = 0;  // the end of the bytes written through this handle
};

// The file the program created, held under a lock to the program's end so that other readers of
// the folder leave it alone while this one needs it. The lock belongs to the open file, not to a
// handle: the second handle kept here holds it after the writing handle is closed, and the index
// readers' own opens and closes by name never drop it.
struct HeldFile {
  File Lock = NoFile;   // a second handle of the created file's open file, kept to the end
  char Name[256] = {};  // the name it was created under
  int WriterSlot = -1;  // the handle that writes it, until closed
};

OpenFile Files[HandleSlots];
HeldFile Held;
Seams::LockStepHook LockStepCall = nullptr;  // a test's hook, or none
bool WithoutFolder = false;                  // the folder chosen could not be opened

// The open file of a handle, or nullptr.
OpenFile* FileOf(FileHandle handle) {
  if (handle.Slot < 0 || handle.Slot >= HandleSlots) return nullptr;
  OpenFile* file = &Files[handle.Slot];
  return file->Opened != NoFile ? file : nullptr;
}

// A free slot of the handle table, or -1.
int FreeSlot() {
  for (int slot = 0; slot < HandleSlots; slot++) {
    if (Files[slot].Opened == NoFile) return slot;
  }
  return -1;
}

// The DOS code of the system's last failure in a kind of call.
ErrorCode LastErrorCode(CallKind kind) {
  return ErrorCodeFor(System::LastError(), kind);
}

// Opens a name of the folder into a free slot of the table.
ErrorCode OpenInSlot(const char* name, System::OpenFor purpose, CallKind kind, FileHandle& handle) {
  if (WithoutFolder) return PathNotFound;
  const int slot = FreeSlot();
  if (slot < 0) return TooManyOpenFiles;
  File opened = NoFile;
  const ErrorCode error = System::Open(name, purpose, kind, opened);
  if (error != Ok) return error;
  Files[slot] = OpenFile{opened, 0, 0};
  handle.Slot = slot;
  return Ok;
}

// Tells a test's hook that the lock is being taken at this step.
void ReachLockStep(Seams::LockStep step, const char* name) {
  if (LockStepCall != nullptr) LockStepCall(step, name);
}

// True when the name of the folder still names the open file (a link not followed): the last
// reader out may have removed the file, and a new one taken the name, between our open and our
// lock.
bool StillNamed(const char* name, File file) {
  System::Identity opened;
  System::Identity named;
  return System::IdentityOf(file, opened) && System::IdentityOfName(name, named) && opened == named;
}

// Takes a lock on the open file for writing without waiting: exclusive when no other reader
// holds it (alone is then true; also where the disk keeps no locks), else shared beside them.
LockTry TryLockForWriting(const char* name, File file, bool& alone) {
  alone = System::TryLock(file, true) != LockTry::HeldByOthers;
  if (alone) return LockTry::Taken;
  ReachLockStep(Seams::LockStep::ExclusiveRefused, name);
  return System::TryLock(file, false);
}

// Locks the open file for writing, waiting in short rounds while another holds it alone for a
// moment. False when locking failed.
bool LockForWriting(const char* name, File file, bool& alone) {
  for (;;) {
    const LockTry got = TryLockForWriting(name, file, alone);
    if (got == LockTry::Taken) return true;
    if (got == LockTry::Failed) return false;
    WaitOneRound();
  }
}

// Turns the exclusive lock of the emptied file into a shared one, so that newcomers write beside
// this program instead of waiting for it. Where locks stack, the shared one is taken beside the
// exclusive one, which goes with the first unlock: no moment unlocked. Where a lock converts,
// the conversion need not be atomic: if another took the file alone in between, it only empties
// an empty file, and the shared lock follows in a round. Where the disk keeps no locks there is
// nothing to share.
void ShareLock(File file) {
  if (System::LocksStack) {
    if (System::TryLock(file, false) == LockTry::Taken) System::Unlock(file);
    return;
  }
  while (System::TryLock(file, false) == LockTry::HeldByOthers) WaitOneRound();
}

// Lets go of the held file: its lock goes with the last handle of its open file.
void ReleaseHeldFile() {
  if (Held.Lock != NoFile) System::CloseFile(Held.Lock);
  Held = HeldFile{};
}

// True when the program holds a file; IsHeld: that file, under the name.
bool HoldsAFile() {
  return Held.Lock != NoFile;
}
bool IsHeld(const char* name) {
  return HoldsAFile() && std::strcmp(Held.Name, name) == 0;
}

// Keeps a second handle of the created file's open file to hold its lock to the end.
ErrorCode HoldFile(const char* name, FileHandle handle) {
  const File lock = System::Duplicate(Files[handle.Slot].Opened);
  if (lock == NoFile) return LastErrorCode(CallKind::Create);
  Held.Lock = lock;
  std::strncpy(Held.Name, name, sizeof Held.Name - 1);
  Held.WriterSlot = handle.Slot;
  return Ok;
}

// Once the created file is written: its length becomes the bytes written, never before the last
// byte, so that the others never see the file shorter than it was. Alone, it is that long
// already; beside others, an older and longer file loses its tail.
ErrorCode FinishHeldFile(const OpenFile& file) {
  if (file.WrittenEnd > 0 && !System::SetLength(file.Opened, file.WrittenEnd)) {
    return LastErrorCode(CallKind::Close);
  }
  Held.WriterSlot = -1;
  return Ok;
}

// True when no other reader holds the held file: its lock becomes exclusive, taken without
// waiting (where locks stack, the shared one goes first). Where the disk keeps no locks the
// program counts as alone.
bool LastHolder() {
  if (System::LocksStack) System::Unlock(Held.Lock);
  return System::TryLock(Held.Lock, true) != LockTry::HeldByOthers;
}

}  // namespace

ErrorCode ErrorCodeFor(int systemError, CallKind call) {
  // One table for every call: what a DOS program would have been told for the same trouble. A
  // read or write fails as such whatever the cause; a full disk is a failed write where the
  // close writes, and refuses anything else.
  if (call == CallKind::Read) return DiskReadError;
  if (call == CallKind::Write) return DiskWriteError;
  switch (System::TroubleOf(systemError)) {
    case System::Trouble::NotFound:
      return FileNotFound;
    case System::Trouble::NoPath:
      return PathNotFound;
    case System::Trouble::TooManyFiles:
      return TooManyOpenFiles;
    case System::Trouble::Refused:
      return AccessDenied;
    case System::Trouble::NoHandle:
      return InvalidHandle;
    case System::Trouble::DiskFull:
      return call == CallKind::Close ? DiskWriteError : AccessDenied;
    case System::Trouble::Other:
      break;
  }
  return GeneralFailure;
}

ErrorCode OpenForReading(const char* name, FileHandle& file) {
  return OpenInSlot(name, System::OpenFor::Reading, CallKind::Open, file);
}

ErrorCode CreateForWriting(const char* name, FileHandle& file) {
  if (IsHeld(name)) ReleaseHeldFile();
  if (HoldsAFile()) return AccessDenied;  // one file at a time: the first keeps its rules
  // The name may change hands between the open and the lock (the last reader out removing the
  // file, a new one creating it again): then the file locked is not the one named, and the open
  // is done again. A name that keeps changing belongs to something else.
  constexpr int Attempts = 16;
  for (int attempt = 0; attempt < Attempts; attempt++) {
    const ErrorCode error = OpenInSlot(name, System::OpenFor::Creating, CallKind::Create, file);
    if (error != Ok) return error;
    // A link planted under the name must not redirect the write elsewhere, nor may another name
    // share the file's bytes: the program writes only a file of its own.
    const File opened = Files[file.Slot].Opened;
    if (!System::OwnFile(opened)) {
      Close(file);
      return AccessDenied;
    }
    ReachLockStep(Seams::LockStep::Opened, name);
    bool alone = false;
    if (!LockForWriting(name, opened, alone)) {
      const int lockError = System::LastError();
      Close(file);
      return ErrorCodeFor(lockError, CallKind::Create);
    }
    if (!StillNamed(name, opened)) {
      Close(file);  // its only handle: the lock goes with it
      continue;
    }
    // Alone, the file is emptied as DOS does, and shared at once, before a byte is written: a
    // reader that joins now, even beside this one stopped, never waits, but writes the same
    // bytes over it in place.
    if (alone) {
      if (!System::SetLength(opened, 0)) {
        const int emptyError = System::LastError();
        Close(file);
        return ErrorCodeFor(emptyError, CallKind::Create);
      }
      ShareLock(opened);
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
  std::int64_t length = 0;
  if (!System::LengthOf(file->Opened, length)) return LastErrorCode(CallKind::Seek);
  size = length > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(length);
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
  if (!System::ReadAt(file->Opened, file->Position, buffer, count, got)) {
    got = 0;
    return LastErrorCode(CallKind::Read);
  }
  file->Position += got;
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
  if (!System::WriteAt(file->Opened, file->Position, byte)) return DiskWriteError;
  file->Position++;
  if (file->Position > file->WrittenEnd) file->WrittenEnd = file->Position;
  return Ok;
}

ErrorCode Close(FileHandle& handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return InvalidHandle;
  const ErrorCode finished = handle.Slot == Held.WriterSlot ? FinishHeldFile(*file) : Ok;
  const bool closed = System::CloseFile(file->Opened);
  const int error = System::LastError();
  *file = OpenFile{};
  handle.Slot = -1;
  EndPacedRun();
  if (finished != Ok) return finished;
  return closed ? Ok : ErrorCodeFor(error, CallKind::Close);
}

ErrorCode Delete(const char* name) {
  if (WithoutFolder) return PathNotFound;
  const System::NameKind kind = System::KindOf(name);
  const bool named = kind != System::NameKind::Nothing;
  // DOS deletes files only; a directory of that name is access denied.
  if (kind == System::NameKind::Directory) return AccessDenied;
  if (IsHeld(name)) {
    const bool ours = named && StillNamed(name, Held.Lock);
    // Gone, another's now, or another reader still holds it: the file is left to them.
    if (!ours || !LastHolder()) {
      ReleaseHeldFile();
      return named ? Ok : FileNotFound;
    }
    // The lock goes only after the name: a reader that opened the file meanwhile finds it removed
    // once it has its lock, and creates it anew.
    const bool removed = System::RemoveHeld(name, Held.Lock);
    const int error = System::LastError();
    ReleaseHeldFile();
    return removed ? Ok : ErrorCodeFor(error, CallKind::Delete);
  }
  if (!System::Remove(name)) return LastErrorCode(CallKind::Delete);
  return Ok;
}

void SetCurrentDirectory(const char* path) {
  WithoutFolder = !System::SelectFolder(path);
}

void CloseAllFiles() {
  for (OpenFile& file : Files) {
    if (file.Opened != NoFile) System::CloseFile(file.Opened);
    file = OpenFile{};
  }
  ReleaseHeldFile();
  ResetPace();
}

void Seams::SetLockStepHook(LockStepHook hook) {
  LockStepCall = hook;
}

}  // namespace Dos
