// The tour: the menu, one step down it, the second section's list and one step down that, its
// second article (the longest of the section) and a Down and a Page Down in it.
#include "Tour.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace Bench {

namespace {

// The keys, and what the frame after each shows: 0 the menu, 1 the menu one item down, 2 that
// section's list, 3 the list one article down, 4 that article, 5 one row down, 6 a page down.
const char* const TourKeys = "Down Enter Down Enter Down PgDn";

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
  char folder[] = "/tmp/zol-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    error = "no temporary folder";
    return false;
  }
  const std::string copy = std::string(folder) + "/Zol-05.Exe";
  const bool copied = CopyProgram(program, copy);
  if (copied) tour.Frames = Headless::Run(Headless::Keys(TourKeys), folder).Frames;
  unlink(copy.c_str());
  unlink((std::string(folder) + "/Zol5.Dat").c_str());
  rmdir(folder);
  if (!copied || tour.Frames.size() != 7) {
    error = "cannot run " + program + " headless over the tour";
    return false;
  }
  if (!WindowHasText(tour.Frames[5])) {
    error = "the viewer shows no article rows: the edition has no articles";
    return false;
  }
  tour.Steps = {
      {"first frame (menu)", -1, 0},
      {"menu step", 0, 1},
      {"list step", 2, 3},
      {"viewer Down step", 4, 5},
      {"viewer Page Down step", 5, 6},
  };
  return true;
}

}  // namespace Bench
