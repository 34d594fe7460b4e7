// How many bytes the terminal presenter writes for the program's real screens: the first frame
// (the main menu on a cleared terminal) and one menu step (the label moving one row), at each
// colour depth. Frames come from the headless host running the built program.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/Headless.h"
#include "host/TerminalPresenter.h"

namespace {

// A step of the benchmark: its name and the bytes written at each depth.
struct Step {
  const char* Name;
  std::size_t Bytes[3];
};

// The presenter's frame for a recorded one.
Terminal::ScreenFrame ToScreenFrame(const Headless::Frame& frame) {
  return Terminal::ScreenFrame{frame.Cells.data(), frame.CursorColumn - 1, frame.CursorRow - 1,
                               !frame.CursorHidden()};
}

// Runs the program headless in a fresh folder with a copy of the program; the recorded frames.
bool RecordFrames(const std::string& program, const std::string& keys,
                  std::vector<Headless::Frame>& frames) {
  char folder[] = "/tmp/zol-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  const std::string copy = std::string(folder) + "/Zol-05.Exe";
  {
    std::ifstream in(program, std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
    if (!in || !out) return false;
  }
  frames = Headless::Run(Headless::Keys(keys), folder).Frames;
  unlink(copy.c_str());
  unlink((std::string(folder) + "/Zol5.Dat").c_str());
  rmdir(folder);
  return !frames.empty();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : ZOL_EXE;
  std::vector<Headless::Frame> frames;
  if (!RecordFrames(program, "Down", frames) || frames.size() < 2) {
    std::fprintf(stderr, "zol-bench: cannot run %s headless\n", program.c_str());
    return 1;
  }
  const Terminal::ColourDepth depths[3] = {Terminal::ColourDepth::Ansi16,
                                           Terminal::ColourDepth::Palette256,
                                           Terminal::ColourDepth::TrueColour};
  Step steps[2] = {{"first frame (main menu)", {}}, {"menu step (label one row down)", {}}};
  for (int depth = 0; depth < 3; depth++) {
    Terminal::Presenter presenter(depths[depth]);
    steps[0].Bytes[depth] = presenter.Present(ToScreenFrame(frames[0]), true).size();
    steps[1].Bytes[depth] = presenter.Present(ToScreenFrame(frames[1]), true).size();
  }
  std::printf("Bytes the terminal presenter writes\n");
  std::printf("%-34s %12s %12s %12s\n", "step", "16 colours", "256 colours", "24-bit");
  for (const Step& step : steps) {
    std::printf("%-34s %12zu %12zu %12zu\n", step.Name, step.Bytes[0], step.Bytes[1],
                step.Bytes[2]);
  }
  return 0;
}
