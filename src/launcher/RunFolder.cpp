// Making, filling and removing the reader's private run folder.
#include "launcher/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Launcher {

namespace {

constexpr const char* ProgramName = "Zol-05.Exe";

// True when the path names a folder (not a link to one) of this user's that only they may use,
// as a session's runtime folder must be; anything else could let others see or plant files.
bool IsPrivateFolder(const char* path) {
  struct stat info {};
  if (path == nullptr || path[0] != '/' || lstat(path, &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// The folder the run folder is made in.
std::string BaseFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (IsPrivateFolder(runtime)) return runtime;
  const char* temporary = std::getenv("TMPDIR");
  if (temporary != nullptr && temporary[0] == '/') return temporary;
  return "/tmp";
}

// Writes all of the bytes, through short writes and interruptions.
bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies the source file's bytes into the new file; false with errno set on a failure.
bool CopyBytes(int source, int target) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(source, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(target, buffer, static_cast<std::size_t>(got))) return false;
  }
}

// Copies the program into the folder, as a new file only this user may read and run.
bool CopyProgram(const std::string& program, const std::string& target) {
  const int source = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  const int copy = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0500);
  if (copy < 0) {
    const int error = errno;
    close(source);
    errno = error;
    return false;
  }
  const bool copied = CopyBytes(source, copy);
  const int error = errno;
  close(source);
  const bool closed = close(copy) == 0;
  if (copied && closed) return true;
  unlink(target.c_str());
  errno = copied ? EIO : error;
  return false;
}

}  // namespace

std::string MakeRunFolder() {
  std::string pattern = BaseFolder() + "/zol.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  return pattern;
}

bool PlaceProgram(const std::string& program, const std::string& folder) {
  const std::string target = folder + "/" + ProgramName;
  // A link costs no room; it fails across file systems and, with protected hard links, for a
  // file the user does not own. Then a copy serves.
  if (link(program.c_str(), target.c_str()) == 0) return true;
  return CopyProgram(program, target);
}

void RemoveRunFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    DIR* entries = fdopendir(fd);
    if (entries != nullptr) {
      while (const dirent* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
          continue;
        }
        unlinkat(dirfd(entries), entry->d_name, 0);
      }
      closedir(entries);
    } else {
      close(fd);
    }
  }
  rmdir(folder.c_str());
}

}  // namespace Launcher
