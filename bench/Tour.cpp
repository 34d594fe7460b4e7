// The tour: from the start to the menu, one step down it, the second section's list and one step
// down that, its second article (the longest of the section), a Down and a Page Down in it, Escape
// back to the list and the menu, and out.
#include "Tour.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace Bench {

namespace {

// The viewer's screen, after the Enter into the article and the Down.
constexpr int ViewerFrame = 5;

// True when the viewer's window (screen rows 8-24) holds more than blanks.
bool WindowHasText(const Headless::Frame& frame) {
  for (int row = 9; row <= 24; row++) {
    for (int column = 1; column <= 80; column++) {
      const std::uint8_t character = frame.CharAt(column, row);
      if (character != 0 && character != ' ' && character != 0xFF) return true;
    }
  }
  return false;
}

// Copies the program file into the folder.
bool CopyProgram(const std::string& program, const std::string& copy) {
  std::ifstream in(program, std::ios::binary);
  std::ofstream out(copy, std::ios::binary);
  out << in.rdbuf();
  return static_cast<bool>(in) && static_cast<bool>(out);
}

}  // namespace

bool RecordTour(const std::string& program, Tour& tour, std::string& error) {
  tour.Keys = {"Down", "Enter", "Down", "Enter", "Down", "PgDn", "Esc", "Esc", "Esc"};
  tour.Steps = {"start to the menu",     "menu step",   "Enter into a list", "list step",
                "Enter into an article", "viewer Down", "viewer Page Down",  "Escape to the list",
                "Escape to the menu",    "Escape: exit"};
  std::string names;
  for (const std::string& key : tour.Keys) names += (names.empty() ? "" : " ") + key;
  char folder[] = "/tmp/zol-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    error = "no temporary folder";
    return false;
  }
  const std::string copy = std::string(folder) + "/Zol-05.Exe";
  const bool copied = CopyProgram(program, copy);
  Headless::RunResult run;
  if (copied) run = Headless::Run(Headless::Keys(names), folder);
  unlink(copy.c_str());
  unlink((std::string(folder) + "/Zol5.Dat").c_str());
  rmdir(folder);
  tour.Frames = run.Frames;
  if (!copied || run.ExitCode != 0 || tour.Frames.size() != tour.Keys.size() + 1) {
    error = "cannot run " + program + " headless over the tour";
    return false;
  }
  if (!WindowHasText(tour.Frames[ViewerFrame])) {
    error = "the viewer shows no article rows: the edition has no articles";
    return false;
  }
  return true;
}

}  // namespace Bench
