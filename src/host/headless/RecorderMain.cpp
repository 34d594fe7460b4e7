// zol-headless-frames: the screens the headless host records, for the tests that compare another
// host or another machine with it (the browser tests, the Windows edition under Wine, the builds
// for other machines). Runs the reader in a folder of its own and writes each key wait's display
// page 0 as wait-NN.bin (4,000 bytes of cells, the form ansrender reads) and the screen at the end
// as end.bin, then prints the exit code (-1: the keys ran out). With --boot instead of keys it
// writes the boot picture each time the progress bar has been drawn anew as boot-NNNN.bin. With
// --text, every frame's glyphs as 25 lines of UTF-8 (frame-NN.txt) and its attributes in
// hexadecimal (frame-NN.attr) instead.
//
//   zol-headless-frames PROGRAM FOLDER KEYS [--text]
//   zol-headless-frames PROGRAM FOLDER --boot
//
// PROGRAM is the built Zol-05.Exe; KEYS are key names as the headless host takes them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/Recorder.h"

namespace {

namespace fs = std::filesystem;

// Writes bytes to a file; false when it cannot be written.
bool WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "zol-headless-frames: cannot write %s\n", file.string().c_str());
  return static_cast<bool>(out);
}

std::string CellsOf(const Headless::Frame& frame) {
  return std::string(reinterpret_cast<const char*>(frame.Cells.data()), frame.Cells.size());
}

// Writes the frames as cells, named by the pattern and their number (the frames from the waits'
// count on: end.bin); false when one cannot be written.
bool WriteCellFrames(const std::vector<Headless::Frame>& frames, std::size_t waits,
                     const fs::path& output, const char* pattern) {
  for (std::size_t i = 0; i < frames.size(); i++) {
    char name[32];
    std::snprintf(name, sizeof name, i < waits ? pattern : "end.bin", i);
    if (!WriteBytes(output / name, CellsOf(frames[i]))) return false;
  }
  return true;
}

// Writes each frame's glyphs and attributes as text files.
bool WriteTextFrames(const std::vector<Headless::Frame>& frames, const fs::path& output) {
  for (std::size_t i = 0; i < frames.size(); i++) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02zu", i);
    if (!WriteBytes(output / (std::string(name) + ".txt"), Headless::FrameText(frames[i])) ||
        !WriteBytes(output / (std::string(name) + ".attr"), Headless::FrameAttributes(frames[i]))) {
      return false;
    }
  }
  return true;
}

// Records the boot in the run folder: its frames as cells.
int RecordBootInto(const std::string& program, const fs::path& output) {
  const fs::path run = output / "run";
  std::string problem;
  if (!Headless::PrepareRunFolder(program, run.string(), problem)) {
    std::fprintf(stderr, "zol-headless-frames: %s\n", problem.c_str());
    return 1;
  }
  int exitCode = -1;
  const std::vector<Headless::Frame> boot = Headless::RecordBoot(run.string(), exitCode);
  std::error_code error;
  fs::remove_all(run, error);
  if (exitCode != -1) {
    std::fprintf(stderr, "zol-headless-frames: the program ended during the boot (%d)\n", exitCode);
    return 1;
  }
  return WriteCellFrames(boot, boot.size(), output, "boot-%04zu.bin") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool text = argc == 5 && std::string(argv[4]) == "--text";
  if (argc != 4 && !text) {
    std::fprintf(stderr,
                 "usage: zol-headless-frames PROGRAM FOLDER KEYS [--text]\n"
                 "       zol-headless-frames PROGRAM FOLDER --boot\n");
    return 2;
  }
  const fs::path output = argv[2];
  std::error_code error;
  fs::create_directories(output, error);
  if (std::string(argv[3]) == "--boot") return RecordBootInto(argv[1], output);

  Headless::RunResult result;
  std::string problem;
  if (!Headless::RunInFolderOfItsOwn(argv[1], (output / "run").string(), Headless::Keys(argv[3]),
                                     result, problem)) {
    std::fprintf(stderr, "zol-headless-frames: %s\n", problem.c_str());
    return 1;
  }
  const std::size_t waits = result.Frames.size() - (result.ExitCode >= 0 ? 1 : 0);
  const bool written = text ? WriteTextFrames(result.Frames, output)
                            : WriteCellFrames(result.Frames, waits, output, "wait-%02zu.bin");
  if (!written) return 1;
  std::printf("%d\n", result.ExitCode);
  return 0;
}
