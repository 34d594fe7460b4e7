// zol-tour-frames: the screens of the reader on a tour through every section, for comparing the
// reader built for one machine with the same reader built for another: the headless host runs it
// in a folder of its own and the frames go into one file, byte for byte alike wherever the
// program behaves alike. The tour opens every section of the menu, reads every article of it
// (paging and scrolling down to its end and back), and leaves by the menu's last item.
//
//   zol-tour-frames PROGRAM FILE              the tour's frames into FILE; prints the exit code
//   zol-tour-frames PROGRAM FOLDER KEYS       the frames for the keys as frame-NN.txt and .attr
//
// PROGRAM is the built Zol-05.Exe. Each frame in FILE is display page 0 (4,000 bytes of cells)
// followed by the cursor's column, row (both from 1), first and last scan line. The text files
// hold each frame's glyphs as UTF-8, and its attributes as hexadecimal numbers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/headless/Headless.h"
#include "shell/Edition.h"
#include "shell/SectionTable.h"

namespace {

namespace fs = std::filesystem;

// The keys that read one article, from its list entry back to the list.
const char* const ArticleKeys = "Enter PgDn PgDn Down Down End Up PgUp Home Esc ";

// The keys of the tour: each section in turn, each of its articles, then the exit item.
std::string TourKeys() {
  std::string keys;
  for (int item = 1; item <= MenuItems; item++) {
    const SectionTableRow& section = SectionTable[item];
    if (section.SectionKey == nullptr) {
      keys += "Up Down Enter";  // the last item, after a step off it and back: leaves
      break;
    }
    keys += "Enter ";
    for (int entry = 0; entry < section.EntryCount; entry++)
      keys += std::string(ArticleKeys) + "Down ";
    keys += "Esc Down ";
  }
  return keys;
}

// Runs the reader with the keys in a fresh folder beside out, with its program file in it.
Headless::RunResult RunIn(const fs::path& work, const char* program, const std::string& keys) {
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work, error);
  fs::copy_file(program, work / ExecutableName, fs::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "zol-tour-frames: %s: %s\n", program, error.message().c_str());
    std::exit(1);
  }
  Headless::RunResult result = Headless::Run(Headless::Keys(keys), work.string());
  fs::remove_all(work, error);
  return result;
}

// Writes every frame, cells then cursor, into one file; false when it cannot be written.
bool WriteFrames(const Headless::RunResult& result, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (const Headless::Frame& frame : result.Frames) {
    out.write(reinterpret_cast<const char*>(frame.Cells.data()),
              static_cast<std::streamsize>(frame.Cells.size()));
    const char cursor[4] = {
        static_cast<char>(frame.CursorColumn), static_cast<char>(frame.CursorRow),
        static_cast<char>(frame.CursorStart), static_cast<char>(frame.CursorEnd)};
    out.write(cursor, sizeof cursor);
  }
  return static_cast<bool>(out);
}

// Writes each frame's glyphs and attributes as text files in the folder.
bool WriteTextFrames(const Headless::RunResult& result, const fs::path& folder) {
  for (std::size_t i = 0; i < result.Frames.size(); i++) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02zu", i);
    std::ofstream text(folder / (std::string(name) + ".txt"), std::ios::binary);
    text << Headless::FrameText(result.Frames[i]);
    std::ofstream attributes(folder / (std::string(name) + ".attr"), std::ios::binary);
    attributes << Headless::FrameAttributes(result.Frames[i]);
    if (!text || !attributes) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr,
                 "usage: zol-tour-frames PROGRAM FILE\n"
                 "       zol-tour-frames PROGRAM FOLDER KEYS\n");
    return 2;
  }
  const fs::path output = argv[2];
  if (argc == 3) {
    const Headless::RunResult result =
        RunIn(output.parent_path() / (output.filename().string() + ".run"), argv[1], TourKeys());
    if (!WriteFrames(result, output)) return 1;
    std::printf("%d\n", result.ExitCode);
    return 0;
  }
  std::error_code error;
  fs::create_directories(output, error);
  const Headless::RunResult result = RunIn(output / "run", argv[1], argv[3]);
  if (!WriteTextFrames(result, output)) return 1;
  std::printf("%d\n", result.ExitCode);
  return 0;
}
