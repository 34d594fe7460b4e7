// Helpers of the converter's tests: art files built from byte strings, and scratch folders to
// write small editions into.
#include "ArtFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <cstdlib>

namespace AnsTest {

namespace {

// A text field padded with spaces to its width.
std::string Padded(const std::string& text, std::size_t width) {
  // Cutting comes before padding, so text longer than the field cannot push later fields off their
  // offsets: with width 8, "19960415" stays whole and "abc" gains five spaces.
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

// A little-endian 16-bit field.
std::string Word(std::uint16_t value) {
  // Low byte first: 80 gives 0x50 0x00 and 300 gives 0x2C 0x01.
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

}  // namespace

Ans::Bytes ToBytes(const std::string& text) {
  return Ans::Bytes(text.begin(), text.end());
}

std::string SauceTrailer(const SauceFields& fields) {
  std::string trailer;
  // Without comments the trailer is exactly the 128-byte record; otherwise 5 bytes of "COMNT" and
  // 64 per comment come before it, so two comments add 133 bytes.
  if (!fields.Comments.empty()) {
    trailer += "COMNT";
    for (const std::string& comment : fields.Comments) trailer += Padded(comment, 64);
  }
  trailer += "SAUCE00" + Padded(fields.Title, 35) + Padded(fields.Author, 20) +
             Padded(fields.Group, 20) + Padded(fields.Date, 8);
  trailer += std::string(4, '\0');  // file size: the converter does not rely on it
  trailer += static_cast<char>(fields.DataType);
  trailer += static_cast<char>(fields.FileType);
  trailer += Word(fields.Width) + Word(fields.Lines) + Word(0) + Word(0);
  // This count lands at offset 104 of the record. Tests patch that byte by number, so the field
  // order and widths above must not change.
  trailer += static_cast<char>(fields.Comments.size());
  trailer += static_cast<char>(fields.Flags);
  trailer += std::string(22, '\0');
  return trailer;
}

std::string AnsFile(const std::string& art, const SauceFields& fields) {
  return art + "\x1A" + SauceTrailer(fields);
}

Ans::Artwork DecodeOk(const std::string& file) {
  const Ans::DecodeResult result = Ans::DecodeAnsi(ToBytes(file));
  // EXPECT rather than ASSERT, because gtest's fatal macros need a function returning void. The
  // caller's test therefore runs on after a failed decode.
  EXPECT_TRUE(result.Ok()) << (result.Error ? result.Error->Message : "");
  return result.Art;
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  // create_directory returns false for a folder that already exists, so a number already taken
  // leads to another draw instead of a shared folder.
  do {
    path_ = (base / ("ansconv-test-" + std::to_string(random()))).string();
  } while (!std::filesystem::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
  // Passing an error code keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path file = File(relative);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << file;
}

ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const ScratchFolder& folder, bool inFolder) {
  std::string command = (inFolder ? "cd '" + folder.Path() + "' && '" : "'") + program + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " >'" + folder.File("tool-stdout") + "' 2>'" + folder.File("tool-stderr") + "'";
  const int status = std::system(command.c_str());
  ToolRun run;
  // ExitCode keeps its -1 unless the shell ended normally.
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  run.Out = ReadText(folder.File("tool-stdout"));
  run.Err = ReadText(folder.File("tool-stderr"));
  return run;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that did not open inserts nothing here, which leaves the result empty.
  text << in.rdbuf();
  return text.str();
}

}  // namespace AnsTest
