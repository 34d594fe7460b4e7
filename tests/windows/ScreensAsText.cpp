// zol-screens-text: the screens the headless host records for a row of keys, as text, for tests
// that read a real terminal's text (the Windows edition under Wine inside tmux): each key wait's
// glyphs as 25 lines of UTF-8 (frame-NN.txt) and its attributes as hexadecimal numbers
// (frame-NN.attr), then the screen at the end.
//
//   zol-screens-text PROGRAM FOLDER KEYS       prints the exit code (-1: the keys ran out)
//
// PROGRAM is the built Zol-05.Exe; KEYS are key names as the headless host takes them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/headless/Headless.h"
#include "shell/Edition.h"

namespace {

namespace fs = std::filesystem;

// Runs the reader with the keys in a fresh folder, with its program file in it.
Headless::RunResult RunIn(const fs::path& work, const char* program, const std::string& keys) {
  std::error_code error;
  fs::remove_all(work, error);
  fs::create_directories(work, error);
  fs::copy_file(program, work / ExecutableName, fs::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "zol-screens-text: %s: %s\n", program, error.message().c_str());
    std::exit(1);
  }
  Headless::RunResult result = Headless::Run(Headless::Keys(keys), work.string());
  fs::remove_all(work, error);
  return result;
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
  if (argc != 4) {
    std::fprintf(stderr, "usage: zol-screens-text PROGRAM FOLDER KEYS\n");
    return 2;
  }
  const fs::path output = argv[2];
  std::error_code error;
  fs::create_directories(output, error);
  const Headless::RunResult result = RunIn(output / "run", argv[1], argv[3]);
  if (!WriteTextFrames(result, output)) return 1;
  std::printf("%d\n", result.ExitCode);
  return 0;
}
