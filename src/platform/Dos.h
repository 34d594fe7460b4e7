// The DOS file calls of the PC, on files in the current directory. Every call answers with a DOS
// error code: 0 for success, else the number a DOS program would have met (2 file not found,
// 5 access denied, 100 read past the end, 101 write failed, ...). The calls never end the program;
// the caller tests the code as soon as the call returns.
#pragma once

#include <cstdint>

namespace Dos {

using ErrorCode = std::uint16_t;

constexpr ErrorCode Ok = 0;
constexpr ErrorCode FileNotFound = 2;
constexpr ErrorCode PathNotFound = 3;
constexpr ErrorCode TooManyOpenFiles = 4;
constexpr ErrorCode AccessDenied = 5;
constexpr ErrorCode InvalidHandle = 6;
constexpr ErrorCode DiskReadError = 100;
constexpr ErrorCode DiskWriteError = 101;
constexpr ErrorCode FileNotOpen = 103;
constexpr ErrorCode GeneralFailure = 162;

// An open file: a slot of the handle table, or none.
struct FileHandle {
  int Slot = -1;
};

// Opens an existing regular file for reading, at its first byte; a directory, pipe or device of
// that name is access denied.
ErrorCode OpenForReading(const char* name, FileHandle& file);

// Creates a file for writing, replacing a regular file of the same name with an empty one. A name
// that is a symbolic link, a hard link to another file's bytes, a directory or a pipe is refused
// with access denied, so the program never writes anywhere but a file of its own. The program
// holds the file to its end; while other programs in the folder hold it too, it is not emptied
// but written over in place. Its length is set when the handle is closed. A program that creates
// it alone shares it as soon as it is emptied, so that others write beside it rather than wait.
ErrorCode CreateForWriting(const char* name, FileHandle& file);

// The size of an open file in bytes.
ErrorCode FileSize(FileHandle file, std::int32_t& size);

// Sets the read position. A position before the start does not fail; the next read does.
ErrorCode Seek(FileHandle file, std::int32_t position);

// Reads one byte; 100 at the end of the file.
ErrorCode ReadByte(FileHandle file, std::uint8_t& byte);

// Reads up to count bytes from the read position; got is 0 at the end of the file.
ErrorCode ReadBytes(FileHandle file, std::uint8_t* buffer, std::uint16_t count, std::uint16_t& got);

// Writes one byte; 101 when the disk cannot take it.
ErrorCode WriteByte(FileHandle file, std::uint8_t byte);

// Closes the file; the handle becomes none.
ErrorCode Close(FileHandle& file);

// Deletes a file by name. The file the program created and holds is left, with success, to the
// other programs in the folder that still hold it; the last one deletes it.
ErrorCode Delete(const char* name);

// The folder that stands for the current directory of the PC: the real current directory unless a
// host chose another (tests run each program run in a folder of its own). Closes nothing.
void SetCurrentDirectory(const char* path);

// How long each byte read or written takes, in microseconds (0, the default, for no delay). The
// hosts that show the program to a person give the disk the pace of the PC's, so that the
// progress bar at start is seen for about half a second instead of a flash.
void SetByteTransferDelay(int microseconds);
constexpr int PcDiskByteMicroseconds = 60;

// Called with the context where a run of paced bytes begins (its first byte) and where it ends (a
// file is closed during it): the moments a host that shows the screen while the program draws
// shows it, so that the first and last states of what tells the copy's progress are seen.
using PacedRunEdge = void (*)(void* context);
void SetPacedRunEdge(PacedRunEdge edge, void* context);

// How the disk waits for its pace, in the host's way: called with the microseconds to wait when at
// least a millisecond of the schedule is due, the bytes meanwhile running ahead of it (nullptr,
// the default, sleeps the thread for every byte). A host whose sleeps would spin (the page's) gives
// a wait that yields to its events.
using PaceWait = void (*)(int microseconds);
void SetPaceWait(PaceWait wait);

// Called with the context in each short round (10 ms) of a wait for a file that another program
// of the folder holds alone for a moment (emptying it before it writes it, or removing it as the
// last one out; one stopped there makes the wait as long as its stop): the moments a host answers
// its signals and takes the keys typed, as between key waits, and may end the program. No call
// waits otherwise.
using WaitRound = void (*)(void* context);
void SetWaitRound(WaitRound round, void* context);

// Closes every file the program left open (a program that ended with a run-time error) and lets
// go of the file it held.
void CloseAllFiles();

// The DOS error code for a failure the real system reported in one kind of call (an errno value;
// on Windows, a Win32 error code).
enum class CallKind { Open, Create, Read, Write, Seek, Close, Delete };
ErrorCode ErrorCodeFor(int systemError, CallKind call);

}  // namespace Dos
