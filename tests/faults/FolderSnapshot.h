// What a folder holds, to tell whether a program run touched anything in it: every entry's kind,
// permissions and contents (a link's target), down through its subfolders.
#pragma once

#include <map>
#include <string>

class FolderSnapshot {
 public:
  // Reads the folder as it is now.
  explicit FolderSnapshot(const std::string& folder);

  // The same snapshot without one entry (and what lies under it).
  FolderSnapshot Without(const std::string& name) const;

  // How the other snapshot differs from this one, one line per entry; empty when they agree.
  std::string DifferencesTo(const FolderSnapshot& other) const;

 private:
  FolderSnapshot() = default;
  // Adds the entries under a folder, named by their path from the snapshot's folder.
  void Read(const std::string& folder, const std::string& prefix);

  // Each entry by its path: "f 644 <bytes>", "d 755", "l <target>", "p 644" (a pipe) or
  // "? 644" (anything else).
  std::map<std::string, std::string> entries_;
};
