// Helpers of the converter's tests: art files built from byte strings, and scratch folders to
// write small editions into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ans/AnsiArt.h"

namespace AnsTest {

// The fields a test sets in a SAUCE record; the rest are those of a plain 80-column ANSi file.
struct SauceFields {
  std::string Title = "test art";
  std::string Author = "moth";
  std::string Group = "zol";
  std::string Date = "19960415";
  std::uint16_t Width = 80;
  std::uint16_t Lines = 25;
  std::uint8_t Flags = 0;
  std::uint8_t DataType = 1;
  std::uint8_t FileType = 1;
  std::vector<std::string> Comments;
};

// The bytes of a string (which may hold NULs when built with std::string(text, length)).
Ans::Bytes ToBytes(const std::string& text);

// A 128-byte SAUCE record with the fields, preceded by its COMNT block when it has comments.
std::string SauceTrailer(const SauceFields& fields);

// A whole .ans file: the art, Ctrl-Z, then the SAUCE trailer.
std::string AnsFile(const std::string& art, const SauceFields& fields);

// Decodes art that must decode without an error (the test fails otherwise).
Ans::Artwork DecodeOk(const std::string& file);

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file at a path relative to the folder, making the folders on the way.
  void Write(const std::string& relative, const std::string& bytes) const;
  // The full path of a file in the folder.
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// What one run of a command-line tool did.
struct ToolRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs the program with the arguments (each quoted), its output captured in files of the folder;
// with inFolder, the folder is its current directory.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const ScratchFolder& folder, bool inFolder);

// The whole text of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace AnsTest
