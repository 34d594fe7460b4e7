// zol-web-screens: the screens the native reader shows for a row of keys, for the browser tests
// to compare the page with. Runs the reader headless in a folder of its own and writes display
// page 0 of every key wait as wait-NN.bin (4,000 bytes of cells, the form ansrender reads), and
// the screen at the end as end.bin. With --boot instead of keys it writes the boot picture each
// time the progress bar has been drawn whole and looks different, as boot-NNNN.bin, and stops at
// the first key wait.
//
//   zol-web-screens PROGRAM FOLDER KEYS
//   zol-web-screens PROGRAM FOLDER --boot
//
// PROGRAM is the built Zol-05.Exe; KEYS are key names as the headless host takes them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/Headless.h"
#include "platform/Dos.h"
#include "platform/Pc.h"
#include "shell/Edition.h"
#include "shell/Program.h"
#include "shell/State.h"

namespace {

namespace fs = std::filesystem;

// Writes one frame's cells; false when the file cannot be written.
bool WriteCells(const Headless::Frame& frame, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(frame.Cells.data()),
            static_cast<std::streamsize>(frame.Cells.size()));
  return static_cast<bool>(out);
}

// Thrown through the program at its first key wait or its end, which close the boot.
struct BootOver {};

// Records the boot picture each time the bar's text ("NN%^.-") has just been written, and it
// shows something new.
class BootRecorder final : public Pc::Host {
 public:
  void WaitForKey() override { throw BootOver{}; }
  void CollectTypedKeys() override {}
  void Beep() override {}
  void ScreenChanged() override {
    const Headless::Frame frame = Headless::CaptureFrame();
    const int column = frame.CursorColumn;
    if (column < 2 || frame.TextAt(column - 1, frame.CursorRow, 1) != "-") return;
    if (!Frames.empty() && Frames.back().Cells == frame.Cells) return;
    Frames.push_back(frame);
  }
  [[noreturn]] void EndProgram(int) override { throw BootOver{}; }

  std::vector<Headless::Frame> Frames;
};

// The boot's frames, run in folder run.
std::vector<Headless::Frame> RecordBoot(const fs::path& run) {
  BootRecorder recorder;
  Pc::ResetMachine();
  ResetProgramState();
  Dos::SetCurrentDirectory(run.c_str());
  Pc::AttachHost(&recorder);
  try {
    RunMagazine();
  } catch (const BootOver&) {
  }
  Pc::AttachHost(nullptr);
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(nullptr);
  return recorder.Frames;
}

// Writes the frames as files named by the pattern and their number; false when one cannot be.
bool WriteFrames(const std::vector<Headless::Frame>& frames, std::size_t waits,
                 const fs::path& output, const char* pattern) {
  for (std::size_t i = 0; i < frames.size(); i++) {
    char name[32];
    std::snprintf(name, sizeof name, i < waits ? pattern : "end.bin", i);
    if (!WriteCells(frames[i], output / name)) {
      std::fprintf(stderr, "zol-web-screens: cannot write %s\n", (output / name).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zol-web-screens PROGRAM FOLDER KEYS\n");
    return 2;
  }
  const fs::path output = argv[2];
  const fs::path run = output / "run";
  std::error_code error;
  fs::create_directories(run, error);
  fs::copy_file(argv[1], run / ExecutableName, fs::copy_options::overwrite_existing, error);
  if (error) {
    std::fprintf(stderr, "zol-web-screens: %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  if (std::string(argv[3]) == "--boot") {
    const std::vector<Headless::Frame> boot = RecordBoot(run);
    fs::remove_all(run, error);
    return WriteFrames(boot, boot.size(), output, "boot-%04zu.bin") ? 0 : 1;
  }
  const Headless::RunResult result = Headless::Run(Headless::Keys(argv[3]), run.string());
  fs::remove_all(run, error);
  const std::size_t waits = result.Frames.size() - (result.ExitCode >= 0 ? 1 : 0);
  if (!WriteFrames(result.Frames, waits, output, "wait-%02zu.bin")) return 1;
  std::printf("%d\n", result.ExitCode);
  return 0;
}
