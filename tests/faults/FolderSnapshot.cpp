// Reading and comparing what a folder holds.
#include "FolderSnapshot.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The permission bits of a mode as octal digits.
std::string Permissions(mode_t mode) {
  std::ostringstream digits;
  // The mask drops the file type and keeps the set-user-ID, set-group-ID and sticky bits beside
  // the nine permission bits: mode 0100644 gives "644".
  digits << std::oct << (mode & 07777);
  return digits.str();
}

// The bytes of a file; a file the test cannot read shows as that.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<unreadable>";
  std::ostringstream bytes;
  // For an empty file this inserts nothing and sets the stream's fail bit, but str() still returns
  // "", so an empty file differs from "<unreadable>".
  bytes << in.rdbuf();
  return bytes.str();
}

// The target a symbolic link names.
std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  // readlink adds no terminating null, so the string must be built from the returned length.
  return length < 0 ? "<unreadable>" : std::string(target, static_cast<std::size_t>(length));
}

// An entry's description: kind, then permissions and contents, or the link's target.
std::string Describe(const std::string& path, const struct stat& info) {
  // The info has to come from lstat, as in Read: stat would follow a link and the link case below
  // would never match. A file holding "hi" becomes "f 644 hi".
  if (S_ISREG(info.st_mode)) return "f " + Permissions(info.st_mode) + " " + Contents(path);
  if (S_ISDIR(info.st_mode)) return "d " + Permissions(info.st_mode);
  if (S_ISLNK(info.st_mode)) return "l " + LinkTarget(path);
  if (S_ISFIFO(info.st_mode)) return "p " + Permissions(info.st_mode);
  return "? " + Permissions(info.st_mode);
}

// A description short enough for a failure message.
std::string Shortened(const std::string& description) {
  // Exactly 60 characters stay whole, 61 are cut. The count is of the whole description, so for a
  // file it includes the kind and permissions in front of the contents.
  return description.size() <= 60 ? description
                                  : description.substr(0, 60) + "... (" +
                                        std::to_string(description.size()) + " characters)";
}

}  // namespace

FolderSnapshot::FolderSnapshot(const std::string& folder) {
  // With an empty prefix the top entries get their bare names, and the folder itself gets no
  // entry.
  Read(folder, "");
}

void FolderSnapshot::Read(const std::string& folder, const std::string& prefix) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) throw std::runtime_error("cannot list " + folder);
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    // Following these two would lead Read back into the same folder or up out of it, without end.
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    // An entry that cannot be examined, such as one deleted since readdir returned it, is left out
    // of the snapshot.
    if (lstat(path.c_str(), &info) != 0) continue;
    entries_[prefix + name] = Describe(path, info);
    // A link to a folder is not entered, since lstat reports the link itself, so links cannot
    // cause a loop. For "sub" the prefix becomes "sub/", and a file in it is stored as "sub/a".
    if (S_ISDIR(info.st_mode)) Read(path, prefix + name + "/");
  }
  closedir(directory);
}

FolderSnapshot FolderSnapshot::Without(const std::string& name) const {
  FolderSnapshot rest;
  for (const auto& [path, description] : entries_) {
    // rfind starting at 0 can match only at the beginning, which makes it a prefix test. The slash
    // keeps siblings apart: leaving out "log" drops "log" and "log/a" but keeps "logs".
    if (path != name && path.rfind(name + "/", 0) != 0) rest.entries_[path] = description;
  }
  return rest;
}

std::string FolderSnapshot::DifferencesTo(const FolderSnapshot& other) const {
  std::string differences;
  // This pass finds what is gone or changed; entries only the other snapshot has need the second
  // pass. Each pass runs in path order, so new entries come last.
  for (const auto& [path, description] : entries_) {
    const auto found = other.entries_.find(path);
    if (found == other.entries_.end()) {
      differences += path + ": gone\n";
    } else if (found->second != description) {
      differences +=
          path + ": was " + Shortened(description) + ", now " + Shortened(found->second) + "\n";
    }
  }
  for (const auto& [path, description] : other.entries_) {
    if (entries_.count(path) == 0) differences += path + ": new, " + Shortened(description) + "\n";
  }
  return differences;
}
