// The terminal host against ncurses. End to end: the built Zol-05.Exe on a pseudo-terminal over a
// scripted tour, at each colour depth, with every write() it makes counted (through strace), next
// to ncurses given every frame the reader showed for the same step; and the goals the host is held
// to. Then the processor time of the presenter and of ncurses for one frame of the main steps.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "NcursesScreen.h"
#include "Tour.h"
#include "host/terminal/Terminfo.h"
#include "support/Emulator.h"
#include "support/TracedTour.h"
#include "support/Workspace.h"
#include "vt/Capabilities.h"
#include "vt/Presenter.h"

namespace {

using Terminal::ColourDepth;
using Cells = std::array<std::uint8_t, Pc::ScreenBytes>;

// A colour depth the tour runs at: the environment that makes the reader pick it.
struct Depth {
  const char* Name;
  ColourDepth Value;
  std::vector<std::string> Environment;
};

const Depth Depths[] = {
    {"24-bit", ColourDepth::TrueColour, {"TERM=xterm-256color", "COLORTERM=truecolor"}},
    {"256", ColourDepth::Palette256, {"TERM=xterm-256color"}},
    {"16", ColourDepth::Ansi16, {"TERM=xterm-16color"}},
    {"mono", ColourDepth::Monochrome, {"TERM=vt220"}},
};

// The goal of a step at 16 colours: at most this share of ncurses' bytes end to end (0 for none).
double ByteGoal(const std::string& step) {
  if (step == "viewer Down") return 0.45;
  if (step == "viewer Page Down") return 0.8;
  if (step == "list step") return 0.7;
  return 0;
}
constexpr double ProcessorGoal = 0.25;
constexpr int Repetitions = 1000;

// The frames the reader showed in each step: the screen after each of its writes.
std::vector<std::vector<Cells>> ShownFrames(const TracedTour& run) {
  std::vector<std::vector<Cells>> steps;
  Emulator screen(80, 25);
  for (const std::vector<std::string>& writes : run.Writes) {
    steps.emplace_back();
    for (const std::string& write : writes) {
      screen.Feed(write);
      Cells cells{};
      screen.ToPcCells(cells.data());
      steps.back().push_back(cells);
    }
  }
  return steps;
}

// The bytes of the writes.
std::size_t BytesOf(const std::vector<std::string>& writes) {
  std::size_t bytes = 0;
  for (const std::string& write : writes) bytes += write.size();
  return bytes;
}

// The thread's processor time in microseconds.
double ProcessorMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The median of the times.
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The presenter's frame for a recorded one.
Terminal::ScreenFrame ToScreenFrame(const Headless::Frame& frame) {
  return Terminal::ScreenFrame{frame.Cells.data(), frame.CursorColumn - 1, frame.CursorRow - 1,
                               !frame.CursorHidden()};
}

// The presenter's processor time for going from one frame of the tour to another.
double PresenterMicroseconds(Terminal::Presenter& presenter, const Bench::Tour& tour, int before,
                             int after) {
  std::vector<double> times;
  for (int i = 0; i < Repetitions; i++) {
    presenter.Present(ToScreenFrame(tour.Frames[static_cast<std::size_t>(before)]), true);
    const double start = ProcessorMicroseconds();
    presenter.Present(ToScreenFrame(tour.Frames[static_cast<std::size_t>(after)]), true);
    times.push_back(ProcessorMicroseconds() - start);
  }
  return Median(times);
}

// ncurses' processor time for the same.
double NcursesMicroseconds(Bench::NcursesScreen& screen, const Bench::Tour& tour, int before,
                           int after) {
  std::vector<double> times;
  for (int i = 0; i < Repetitions; i++) {
    screen.Show(tour.Frames[static_cast<std::size_t>(before)].Cells.data());
    screen.TakeWritten();
    const double start = ProcessorMicroseconds();
    screen.Show(tour.Frames[static_cast<std::size_t>(after)].Cells.data());
    times.push_back(ProcessorMicroseconds() - start);
    screen.TakeWritten();
  }
  return Median(times);
}

// Prints the processor times of the presenter and ncurses at 256 colours; true when the goal is
// met for every step.
bool PrintProcessorTimes(const Bench::Tour& tour) {
  const Terminal::Capabilities terminal = Terminal::LoadCapabilities("xterm-256color");
  static Terminal::Presenter presenter(ColourDepth::Palette256, terminal, Terminal::Utf8Glyphs());
  Bench::NcursesScreen ncurses(ColourDepth::Palette256);
  std::printf(
      "\nProcessor time for one frame, in microseconds (the median of %d), at 256 colours\n"
      "(xterm-256color for both):\n\n",
      Repetitions);
  std::printf("%-22s %8s %8s %6s %6s\n", "step", "host", "ncurses", "share", "goal");
  bool met = true;
  for (const int step : {1, 3, 5, 6}) {
    const double host = PresenterMicroseconds(presenter, tour, step - 1, step);
    const double reference = NcursesMicroseconds(ncurses, tour, step - 1, step);
    const double share = reference > 0 ? host / reference : 0;
    met = met && share <= ProcessorGoal;
    std::printf("%-22s %8.1f %8.1f %6.2f %6.2f%s\n",
                tour.Steps[static_cast<std::size_t>(step)].c_str(), host, reference, share,
                ProcessorGoal, share <= ProcessorGoal ? "" : "  MISSED");
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : ZOL_EXE;
  Bench::Tour tour;
  std::string error;
  if (!Bench::RecordTour(program, tour, error)) {
    std::fprintf(stderr, "zol-bench: %s\n", error.c_str());
    return 1;
  }
  if (access("/usr/bin/strace", X_OK) != 0) {
    std::fprintf(stderr, "zol-bench: needs strace (Debian: apt-get install strace)\n");
    return 1;
  }
  std::setlocale(LC_ALL, "C.UTF-8");  // ncurses writes the glyphs in the locale's character set

  std::vector<TracedTour> runs;
  for (const Depth& depth : Depths) {
    Workspace folder;
    folder.CopyBuiltProgram();
    std::vector<std::string> environment = depth.Environment;
    environment.push_back("PATH=/usr/bin:/bin");
    runs.push_back(RunTracedTour(folder.Path(), environment, tour.Keys, tour.Frames, depth.Value));
    if (!runs.back().Error.empty()) {
      std::fprintf(stderr, "zol-bench: at %s colours: %s\n", depth.Name, runs.back().Error.c_str());
      return 1;
    }
  }
  // ncurses gets the frames the reader showed in 24-bit colour, whose cells tell the PC's exactly.
  const std::vector<std::vector<Cells>> frames = ShownFrames(runs[0]);

  std::printf(
      "End to end: the built reader on a pseudo-terminal over the tour, every write() it\n"
      "makes (through strace), next to ncurses given every frame the reader showed in the\n"
      "same step. Bytes; the share is the reader's bytes over ncurses'.\n");
  bool allMet = true;
  for (std::size_t d = 0; d < runs.size(); d++) {
    const Depth& depth = Depths[d];
    std::string environment;
    for (const std::string& variable : depth.Environment) environment += " " + variable;
    std::printf("\n%s colours (reader:%s; ncurses: TERM=%s)\n\n", depth.Name, environment.c_str(),
                Bench::NcursesScreen::TermFor(depth.Value));
    std::printf("%-22s %7s %8s %7s %8s %6s %6s\n", "step", "writes", "bytes", "frames", "ncurses",
                "share", "goal");
    Bench::NcursesScreen ncurses(depth.Value);
    for (std::size_t step = 0; step < tour.Steps.size(); step++) {
      const std::vector<std::string>& writes = runs[d].Writes[step];
      for (const Cells& cells : frames[step]) ncurses.Show(cells.data());
      const std::size_t reference = ncurses.TakeWritten();
      const std::size_t bytes = BytesOf(writes);
      const double share =
          reference > 0 ? static_cast<double>(bytes) / static_cast<double>(reference) : 0;
      const double goal = depth.Value == ColourDepth::Ansi16 ? ByteGoal(tour.Steps[step]) : 0;
      // Every key's redraw in one write; the start shows the progress bar on its way.
      const bool oneWrite = step == 0 || writes.size() == 1;
      const bool met = oneWrite && (goal == 0 || share <= goal);
      allMet = allMet && met;
      char goalText[16] = "-";
      if (goal > 0) std::snprintf(goalText, sizeof goalText, "%.2f", goal);
      std::printf("%-22s %7zu %8zu %7zu %8zu %6.2f %6s%s\n", tour.Steps[step].c_str(),
                  writes.size(), bytes, frames[step].size(), reference, share, goalText,
                  met ? "" : "  MISSED");
    }
  }
  allMet = PrintProcessorTimes(tour) && allMet;
  std::printf("\n%s\n", allMet ? "Every goal is met." : "Some goals are missed.");
  return 0;
}
