// Making, filling and removing the reader's private run folder, and the leftovers of killed runs.
#include "launcher/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "edition/Edition.h"

namespace Launcher {

namespace {

constexpr const char* ProgramName = ExecutableName;
constexpr const char* IndexName = IndexFileName;  // what the reader extracts there
constexpr const char* NamePrefix = "zol.";        // the run folders' names: zol. and six letters
constexpr std::size_t NameLetters = 6;            // or digits, as mkdtemp makes them

// The run folder's descriptor, whose lock says that a run uses it; -1 before there is one. Not
// closed on exec: the reader holds the lock too, should the launcher be killed before it.
int FolderLock = -1;

// True when the path names a folder (not a link to one) of this user's that only they may use,
// as a session's runtime folder must be; anything else could let others see or plant files.
bool IsPrivateFolder(const char* path) {
  struct stat info {};
  if (path == nullptr || path[0] != '/' || lstat(path, &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// True when the name is one that MakeRunFolder gives its folders.
bool IsRunFolderName(const char* name) {
  if (std::strncmp(name, NamePrefix, std::strlen(NamePrefix)) != 0) return false;
  const char* letters = name + std::strlen(NamePrefix);
  if (std::strlen(letters) != NameLetters) return false;
  for (std::size_t i = 0; i < NameLetters; i++) {
    const char c = letters[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// True when the entry of the folder is a folder (no link) of this user's with mode 0700 exactly,
// as MakeRunFolder makes them; the entry's identity goes to info.
bool LooksLikeARunFolder(int base, const char* name, struct stat& info) {
  if (fstatat(base, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 07777) == 0700;
}

// True when the descriptor is of the same file as info.
bool SameFile(int fd, const struct stat& info) {
  struct stat opened {};
  return fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
}

// True when the folder holds nothing but what a run puts there: the program and the index file,
// plain files both.
bool HoldsOnlyARunsFiles(int folder) {
  const int listing = dup(folder);
  if (listing < 0) return false;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return false;
  }
  bool onlyOurs = true;
  while (const dirent* entry = readdir(entries)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat info {};
    const bool ours = std::strcmp(name, ProgramName) == 0 || std::strcmp(name, IndexName) == 0;
    if (!ours || fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
      onlyOurs = false;
    }
  }
  closedir(entries);
  return onlyOurs;
}

// Removes a run folder of the base whose lock no one holds, with the files a run puts there; one
// that holds anything else stays whole. Its lock is held meanwhile, so that a run that is just
// making the folder does not take it.
void RemoveIfLeftOver(int base, const char* name) {
  struct stat info {};
  if (!LooksLikeARunFolder(base, name, info)) return;
  const int folder = openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  if (SameFile(folder, info) && flock(folder, LOCK_EX | LOCK_NB) == 0 &&
      HoldsOnlyARunsFiles(folder)) {
    for (const char* file : {ProgramName, IndexName}) unlinkat(folder, file, 0);
    unlinkat(base, name, AT_REMOVEDIR);
  }
  close(folder);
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

std::string RunFolderBase() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (IsPrivateFolder(runtime)) return runtime;
  const char* temporary = std::getenv("TMPDIR");
  if (temporary != nullptr && temporary[0] == '/') return temporary;
  return "/tmp";
}

void RemoveLeftoverRunFolders(const std::string& base) {
  const int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* entries = fdopendir(fd);
  if (entries == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    if (IsRunFolderName(entry->d_name)) RemoveIfLeftOver(dirfd(entries), entry->d_name);
  }
  closedir(entries);
}

std::string MakeRunFolder(const std::string& base) {
  // Until it is locked, the folder just made looks like a killed run's to another run sweeping
  // leftovers, which may take its lock for a moment and remove it, before or after it is opened
  // here: a folder that vanished or is no longer the one made is made again. One user's many
  // callers start together on a board, so it may take a few.
  constexpr int Attempts = 100;
  for (int attempt = 0; attempt < Attempts; attempt++) {
    std::string path = base + "/" + NamePrefix + std::string(NameLetters, 'X');
    if (mkdtemp(path.data()) == nullptr) return std::string();
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (folder < 0) {
      if (errno == ENOENT) continue;  // swept before it could be opened
      const int error = errno;
      rmdir(path.c_str());
      errno = error;
      return std::string();
    }
    // A disk that keeps no locks cannot tell folders in use, and so no sweep removes them.
    const bool sweptMeanwhile = flock(folder, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat info {};
    if (!sweptMeanwhile && lstat(path.c_str(), &info) == 0 && SameFile(folder, info)) {
      FolderLock = folder;
      return path;
    }
    close(folder);  // the sweep that holds it removes it, or has
  }
  errno = EBUSY;
  return std::string();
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
  DIR* entries = fd >= 0 ? fdopendir(fd) : nullptr;
  if (entries != nullptr) {
    while (const dirent* entry = readdir(entries)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
  } else {
    if (fd >= 0) close(fd);
    // No descriptor left to list it with (a limit the reader's start ran into, say): the files a
    // run puts there go through the one held for the lock.
    if (FolderLock >= 0) {
      for (const char* file : {ProgramName, IndexName}) unlinkat(FolderLock, file, 0);
    }
  }
  rmdir(folder.c_str());
  if (FolderLock >= 0) close(FolderLock);  // after the folder: no one sweeps it meanwhile
  FolderLock = -1;
}

}  // namespace Launcher
