// Another reader on POSIX systems: flock locks belong to open files, so a file of the test's own
// meets the program's lock as another process's would.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "disk/OtherReader.h"

OtherReader::OtherReader(const std::string& path, bool exclusive)
    : file_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  held_ =
      file_ >= 0 && flock(static_cast<int>(file_), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

void OtherReader::Leave() {
  if (file_ >= 0) close(static_cast<int>(file_));
  file_ = -1;
  held_ = false;
}

bool SomeoneHolds(const std::string& path) {
  const OtherReader probe(path, true);
  return !probe.Holds();
}
