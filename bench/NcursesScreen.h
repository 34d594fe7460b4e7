// ncurses as the benchmark's yardstick: the same PC screens shown through ncurses' own screen
// update (with its line-scroll optimisation on), written to a pipe whose bytes are counted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vt/Colours.h"

struct screen;

namespace Bench {

class NcursesScreen {
 public:
  // ncurses, 80x25, for the terminal description that gives the depth: xterm-direct with the VGA's
  // colours, xterm-256color with their nearest fixed entries (as the host shows them),
  // xterm-16color with the ANSI colours, vt220 with bold and reverse video.
  explicit NcursesScreen(Terminal::ColourDepth depth);
  ~NcursesScreen();
  NcursesScreen(const NcursesScreen&) = delete;
  NcursesScreen& operator=(const NcursesScreen&) = delete;

  // The terminal description used for the depth.
  static const char* TermFor(Terminal::ColourDepth depth);

  // Puts the PC's cells (4,000 bytes) into ncurses' screen, cell by cell as an application that
  // mirrors the PC's screen would, and has ncurses bring the terminal up to date.
  void Show(const std::uint8_t* cells);
  // The terminal's contents count as lost: the next update repaints everything.
  void ForgetTerminal();
  // The bytes ncurses wrote since the last call.
  std::size_t TakeWritten();

 private:
  Terminal::ColourDepth depth_;
  int pipe_[2] = {-1, -1};
  void* output_ = nullptr;  // the FILE of the pipe's writing end
  void* input_ = nullptr;
  screen* screen_ = nullptr;
};

}  // namespace Bench
