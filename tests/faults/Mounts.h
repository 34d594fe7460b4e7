// Mounts a test puts over its folder, in a mount namespace of the test process's own (so that no
// one else sees them and they go with the process): a small disk, or the folder made read-only.
#pragma once

#include <string>

// A mount over a folder, undone when it goes.
class MountOver {
 public:
  // Mounts an empty memory disk of that many bytes (rounded up to pages) over the folder.
  static MountOver SmallDisk(const std::string& folder, unsigned long bytes);
  // Mounts the folder over itself, read-only.
  static MountOver ReadOnly(const std::string& folder);

  MountOver(MountOver&& other) noexcept;
  MountOver(const MountOver&) = delete;
  MountOver& operator=(const MountOver&) = delete;
  ~MountOver();

  // Empty when the mount is in place, else why it could not be made.
  const std::string& Problem() const { return problem_; }

 private:
  MountOver(std::string folder, std::string problem);

  std::string folder_;
  std::string problem_;
};

// Bytes still free for an ordinary user on the file system of a folder; -1 when unknown.
long long FreeBytes(const std::string& folder);

// True when the folder lies on a file system mounted read-only.
bool OnReadOnlyMount(const std::string& folder);
