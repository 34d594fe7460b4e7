// The terminal host against ncurses: the bytes written and the processor time taken for each step
// of a scripted tour of the program's real screens (first frame, a menu step, a list step, a Down
// and a Page Down in an article), the host at every colour depth, ncurses and the host side by
// side at 256 colours with the same terminfo entry, and the goals the host is held to.
#include <time.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "NcursesScreen.h"
#include "Tour.h"
#include "host/terminal/Capabilities.h"
#include "host/terminal/Presenter.h"

namespace {

constexpr int Repetitions = 1000;
constexpr const char* ComparedTerminal = "xterm-256color";

// What one step cost: bytes written and processor time in microseconds (the median of the
// repetitions, which other work on the machine disturbs least).
struct Cost {
  std::size_t Bytes = 0;
  double Microseconds = 0;
};

// The goal of a step: at most this share of ncurses' bytes (0 for none).
double ByteGoal(const std::string& step) {
  if (step == "viewer Down step") return 0.7;
  if (step == "viewer Page Down step" || step == "list step") return 0.8;
  return 0;
}
constexpr double ProcessorGoal = 0.25;

// The thread's processor time in microseconds.
double ProcessorMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The presenter's frame for a recorded one.
Terminal::ScreenFrame ToScreenFrame(const Headless::Frame& frame) {
  return Terminal::ScreenFrame{frame.Cells.data(), frame.CursorColumn - 1, frame.CursorRow - 1,
                               !frame.CursorHidden()};
}

// The median of the times.
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The host's cost of a step over the repetitions.
Cost HostStep(Terminal::Presenter& presenter, const Bench::Tour& tour, const Bench::Step& step) {
  Cost cost;
  std::vector<double> times;
  for (int i = 0; i < Repetitions; i++) {
    if (step.Before >= 0) {
      presenter.Present(ToScreenFrame(tour.Frames[static_cast<std::size_t>(step.Before)]), true);
    } else {
      presenter.Invalidate();
    }
    const double start = ProcessorMicroseconds();
    const std::string_view bytes =
        presenter.Present(ToScreenFrame(tour.Frames[static_cast<std::size_t>(step.After)]), true);
    times.push_back(ProcessorMicroseconds() - start);
    cost.Bytes = bytes.size();
  }
  cost.Microseconds = Median(times);
  return cost;
}

// ncurses' cost of a step over the repetitions.
Cost NcursesStep(Bench::NcursesScreen& screen, const Bench::Tour& tour, const Bench::Step& step) {
  Cost cost;
  std::vector<double> times;
  for (int i = 0; i < Repetitions; i++) {
    if (step.Before >= 0) {
      screen.Show(tour.Frames[static_cast<std::size_t>(step.Before)]);
    } else {
      screen.ForgetTerminal();
    }
    screen.TakeWritten();
    const double start = ProcessorMicroseconds();
    screen.Show(tour.Frames[static_cast<std::size_t>(step.After)]);
    times.push_back(ProcessorMicroseconds() - start);
    cost.Bytes = screen.TakeWritten();
  }
  cost.Microseconds = Median(times);
  return cost;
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
  std::setlocale(LC_ALL, "C.UTF-8");  // ncurses writes the glyphs in the locale's character set

  const Terminal::Capabilities xterm = Terminal::LoadCapabilities("xterm");
  const Terminal::Capabilities compared = Terminal::LoadCapabilities(ComparedTerminal);
  const Terminal::GlyphSet glyphs = Terminal::Utf8Glyphs();
  static Terminal::Presenter ansi(Terminal::ColourDepth::Ansi16, xterm, glyphs);
  static Terminal::Presenter palette(Terminal::ColourDepth::Palette256, compared, glyphs);
  static Terminal::Presenter direct(Terminal::ColourDepth::TrueColour, compared, glyphs);
  Bench::NcursesScreen ncurses(ComparedTerminal);

  std::printf("Bytes written per step: the terminal host at each depth (terminfo: xterm for 16\n");
  std::printf("colours, %s otherwise)\n\n", ComparedTerminal);
  std::printf("%-24s %10s %10s %10s\n", "step", "16", "256", "24-bit");
  for (const Bench::Step& step : tour.Steps) {
    std::printf("%-24s %10zu %10zu %10zu\n", step.Name, HostStep(ansi, tour, step).Bytes,
                HostStep(palette, tour, step).Bytes, HostStep(direct, tour, step).Bytes);
  }

  std::printf("\nThe host against ncurses at 256 colours (%s, ncurses with idlok):\n",
              ComparedTerminal);
  std::printf(
      "bytes and processor microseconds per step, the host's share of ncurses' and the goal\n\n");
  std::printf("%-24s %8s %8s %6s %6s   %8s %8s %6s %6s\n", "step", "host", "ncurses", "share",
              "goal", "host us", "ncurses", "share", "goal");
  bool allMet = true;
  for (const Bench::Step& step : tour.Steps) {
    const Cost host = HostStep(palette, tour, step);
    const Cost reference = NcursesStep(ncurses, tour, step);
    const double byteShare =
        reference.Bytes > 0 ? static_cast<double>(host.Bytes) / static_cast<double>(reference.Bytes)
                            : 0;
    const double timeShare =
        reference.Microseconds > 0 ? host.Microseconds / reference.Microseconds : 0;
    const double byteGoal = ByteGoal(step.Name);
    const bool met = (byteGoal == 0 || byteShare <= byteGoal) && timeShare <= ProcessorGoal;
    allMet = allMet && met;
    char goal[16] = "-";
    if (byteGoal > 0) std::snprintf(goal, sizeof goal, "%.2f", byteGoal);
    std::printf("%-24s %8zu %8zu %6.2f %6s   %8.1f %8.1f %6.2f %6.2f %s\n", step.Name, host.Bytes,
                reference.Bytes, byteShare, goal, host.Microseconds, reference.Microseconds,
                timeShare, ProcessorGoal, met ? "" : "  MISSED");
  }
  std::printf("\n%s\n", allMet ? "Every goal is met." : "Some goals are missed.");
  return 0;
}
