// The boot's frames and runs in folders of their own, for the tests and tools.
#include "host/headless/Recorder.h"

#include <filesystem>
#include <system_error>

#include "edition/Edition.h"
#include "host/RunMagazine.h"
#include "platform/Dos.h"
#include "shell/State.h"

namespace Headless {

namespace {

namespace fs = std::filesystem;

// Thrown through the program at its first key wait or its end, which close the boot.
struct BootOver {
  int ExitCode;
};

// True when the cursor stands right behind the end of the bar's text ("NN%^.-").
bool BarTextJustWritten(const Frame& frame) {
  const int column = frame.CursorColumn;
  return column >= 2 && frame.TextAt(column - 1, frame.CursorRow, 1) == "-";
}

// The host of the boot: records the screen each time the bar has just been drawn anew.
class BootRecorder final : public Pc::Host {
 public:
  void WaitForKey() override { throw BootOver{-1}; }
  void CollectTypedKeys() override {}
  void Beep() override {}
  void ScreenChanged() override {
    const Frame frame = CaptureFrame();
    if (!BarTextJustWritten(frame)) return;
    if (!Frames.empty() && Frames.back().Cells == frame.Cells) return;
    Frames.push_back(frame);
  }
  [[noreturn]] void EndProgram(int exitCode) override { throw BootOver{exitCode}; }

  std::vector<Frame> Frames;
};

}  // namespace

int BarPercentJustDrawn(const Frame& frame) {
  const int column = frame.CursorColumn;
  const int row = frame.CursorRow;
  if (column < 6 || frame.TextAt(column - 4, row, 4) != "%^.-") return -1;
  int percent = 0;
  int scale = 1;
  for (int at = column - 5; at >= 1 && frame.CharAt(at, row) >= '0' && frame.CharAt(at, row) <= '9';
       at--) {
    percent += (frame.CharAt(at, row) - '0') * scale;
    scale *= 10;
  }
  return scale == 1 ? -1 : percent;
}

std::vector<Frame> RecordBoot(const std::string& folder, int& exitCode) {
  BootRecorder recorder;
  ResetProgramState();
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(folder.c_str());
  exitCode = -1;
  try {
    RunMagazineOn(recorder, DiskPace::Unpaced);
  } catch (const BootOver& over) {
    exitCode = over.ExitCode;
  }
  if (exitCode == -1) Dos::Delete(IndexFileName);  // as the last one out: the folder as it was
  Pc::AttachHost(nullptr);
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(nullptr);
  if (exitCode != -1) recorder.Frames.clear();
  return recorder.Frames;
}

bool PrepareRunFolder(const std::string& program, const std::string& folder, std::string& problem) {
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  if (!error) {
    fs::copy_file(program, fs::path(folder) / ExecutableName, fs::copy_options::overwrite_existing,
                  error);
  }
  if (error) problem = program + ": " + error.message();
  return !error;
}

bool RunInFolderOfItsOwn(const std::string& program, const std::string& folder,
                         const std::vector<KeyGroup>& keys, RunResult& result,
                         std::string& problem) {
  if (!PrepareRunFolder(program, folder, problem)) return false;
  result = Run(keys, folder);
  std::error_code error;
  fs::remove_all(folder, error);
  return true;
}

}  // namespace Headless
