// The fuzzer process's own folder in /dev/shm, made once and removed at exit.
#include "FuzzFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Fuzz {

namespace {

// The folder's path; plain characters, so that it outlives every static object for the cleanup.
char FolderPath[64];

// Removes the folder and what the runs left in it; libFuzzer ends with exit() after its runs.
void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FolderPath, ignored);
}

// Makes a fresh folder in memory (or in the temporary folder where there is no /dev/shm).
void MakeFolder() {
  const bool shm = access("/dev/shm", W_OK) == 0;
  std::snprintf(FolderPath, sizeof FolderPath, "%s/zol-fuzz-XXXXXX", shm ? "/dev/shm" : "/tmp");
  if (mkdtemp(FolderPath) == nullptr) Finding("cannot make the fuzzer's folder");
  std::atexit(RemoveFolder);
}

// The path of a file of the folder.
std::string PathOf(const char* name) {
  return Folder() + "/" + name;
}

}  // namespace

const std::string& Folder() {
  static const std::string folder = (MakeFolder(), std::string(FolderPath));
  return folder;
}

void WriteFolderFile(const char* name, const std::uint8_t* bytes, std::size_t size) {
  const std::string path = PathOf(name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Finding("cannot write a file of the fuzzer's folder");
  std::size_t written = 0;
  while (written < size) {
    const ssize_t result = write(fd, bytes + written, size - written);
    if (result <= 0) Finding("cannot write a file of the fuzzer's folder");
    written += static_cast<std::size_t>(result);
  }
  close(fd);
}

void RemoveFolderFile(const char* name) {
  unlink(PathOf(name).c_str());
}

bool FolderHas(const char* name) {
  struct stat info {};
  return lstat(PathOf(name).c_str(), &info) == 0;
}

void Finding(const char* message) {
  std::fprintf(stderr, "finding: %s\n", message);
  std::abort();
}

}  // namespace Fuzz
