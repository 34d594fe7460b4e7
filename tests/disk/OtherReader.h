// Another reader of the folder, as the shared file's suite meets it: an open file of the name
// with a lock of its own, made by this system's own calls as every reader's disk makes it
// (OtherReaderPosix.cpp: flock; OtherReaderWin32.cpp: the readers' byte of Win32Locks.h).
#pragma once

#include <string>

class OtherReader {
 public:
  // Opens the name and takes the lock, exclusive or shared, without waiting; Holds() tells.
  OtherReader(const std::string& path, bool exclusive);
  ~OtherReader() { Leave(); }
  OtherReader(const OtherReader&) = delete;
  OtherReader& operator=(const OtherReader&) = delete;

  bool Holds() const { return held_; }
  // Ends: its lock goes with its open file.
  void Leave();

 private:
  long long file_ = -1;  // a descriptor, or a handle's bits
  bool held_ = false;
};

// True when someone holds a reader's lock on the file the name names: an exclusive one is refused.
bool SomeoneHolds(const std::string& path);
