// A folder of its own for each program run, with the program's executable in it.
#pragma once

#include <string>

#include "host/headless/Headless.h"

class Workspace {
 public:
  // Makes an empty temporary folder.
  Workspace();
  // Removes the folder and everything in it.
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

  // Puts the built Zol-05.Exe in the folder.
  void CopyBuiltProgram() const;
  // Puts a Zol-05.Exe made of some program bytes followed by index behind it. The index is padded
  // with 0x1A bytes to the length the program copies, unless it is already that long or longer.
  void WriteProgramWithIndex(const std::string& index) const;
  // Writes a file of the folder.
  void WriteFile(const std::string& name, const std::string& bytes) const;
  // The bytes of a file of the folder; empty when it does not exist.
  std::string ReadFile(const std::string& name) const;
  // The bytes of a file another process is to write, once it holds some or the time has passed.
  std::string WaitForFile(const std::string& name, int milliseconds) const;
  // True when the folder holds an entry of that name (a link counts, even a broken one).
  bool Has(const std::string& name) const;

  // Runs the program in this folder with the keys.
  Headless::RunResult Run(const std::string& keys) const;

 private:
  std::string path_;
};

// The edition's own index file.
std::string EditionIndex();
