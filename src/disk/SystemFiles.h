// The few calls of the real system that the disk's handle table and its rules of sharing a file
// (SharedFiles.cpp) are written over, each system's in a file of its own (PosixFiles.cpp,
// Win32Files.cpp): open a regular file, try a shared or exclusive lock, unlock, a file's
// identity, its length, its bytes, remove a name, and the error of the last call that failed.
// Names are in the folder that stands for the PC's current directory (SelectFolder).
#pragma once

#include <cstdint>

#include "platform/Dos.h"

namespace Dos::System {

// An open file of the system (a descriptor, or a handle's bits); NoFile for none.
using File = std::intptr_t;
constexpr File NoFile = -1;

// Whether a lock taken through a file that already holds one stands beside the first (Windows'
// byte-range locks) rather than replacing it (flock's, which convert).
extern const bool LocksStack;

// What an open is for: reading an existing file, or creating one (made when missing, kept when
// there, a link under the name opened itself and never followed) to write it.
enum class OpenFor { Reading, Creating };

// What a try at a lock, taken without waiting, gave: the lock; a refusal, another open file
// holding a lock that conflicts; or a failure (the disk keeps no locks: LastError tells).
enum class LockTry { Taken, HeldByOthers, Failed };

// What a name in the folder names, a link not followed.
enum class NameKind { Nothing, Directory, Other };

// The identity of a file: its device or volume and its number there.
struct Identity {
  std::uint64_t Volume = 0;
  std::uint64_t Number = 0;
  bool operator==(const Identity& other) const {
    return Volume == other.Volume && Number == other.Number;
  }
};

// Makes the folder of path the one names are found in (nullptr: the real current directory).
// False when it cannot be opened; no folder is chosen then.
bool SelectFolder(const char* path);

// Opens a name of the folder. Only a regular file of a disk opens (DOS knows no directories,
// pipes or devices as files): anything else is access denied. The error is the DOS code.
ErrorCode Open(const char* name, OpenFor purpose, CallKind kind, File& file);

// True when an open file is the name's own: neither a link nor a file whose bytes another name
// shares.
bool OwnFile(File file);

// Tries to take the file's lock, exclusive or shared, without waiting.
LockTry TryLock(File file, bool exclusive);

// Lets go of the lock taken through the file (the first of two where locks stack).
void Unlock(File file);

// The identity of an open file, or of what a name of the folder names (a link not followed);
// false when the system cannot tell it.
bool IdentityOf(File file, Identity& identity);
bool IdentityOfName(const char* name, Identity& identity);

NameKind KindOf(const char* name);

bool LengthOf(File file, std::int64_t& length);
bool SetLength(File file, std::int64_t length);

// Reads up to count bytes at a position (got is 0 at the end); writes one byte at a position.
bool ReadAt(File file, std::int64_t position, std::uint8_t* buffer, std::uint16_t count,
            std::uint16_t& got);
bool WriteAt(File file, std::int64_t position, std::uint8_t byte);

// A second file of the same open file, which its lock belongs to; NoFile when it failed.
File Duplicate(File file);

bool CloseFile(File file);

// Removes a name of the folder; RemoveHeld only while it still names the file held (else it
// fails as a name not found), at once where the system allows.
bool Remove(const char* name);
bool RemoveHeld(const char* name, File held);

// The system's error of the last call that failed (errno; on Windows, GetLastError).
int LastError();

// What a system error tells, for the DOS code of it (Dos::ErrorCodeFor): the name or its folder
// not found, too many files open, access refused, a handle that is none, the disk full, or other.
enum class Trouble { NotFound, NoPath, TooManyFiles, Refused, NoHandle, DiskFull, Other };
Trouble TroubleOf(int systemError);

}  // namespace Dos::System
