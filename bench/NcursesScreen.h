// ncurses as the benchmark's yardstick: the same PC screens shown through ncurses' own screen
// update (with its line-scroll optimisation on), written to a pipe whose bytes are counted.
#pragma once

#include <cstddef>

#include "host/headless/Headless.h"

struct screen;

namespace Bench {

class NcursesScreen {
 public:
  // ncurses for the terminal type, 80x25, the PC's colours as their nearest fixed entries of the
  // 256-colour table (as the host's 256-colour depth shows them).
  explicit NcursesScreen(const char* term);
  ~NcursesScreen();
  NcursesScreen(const NcursesScreen&) = delete;
  NcursesScreen& operator=(const NcursesScreen&) = delete;

  // Puts the frame into ncurses' screen, cell by cell as an application that mirrors the PC's
  // screen would, and has ncurses bring the terminal up to date.
  void Show(const Headless::Frame& frame);
  // The terminal's contents count as lost: the next update repaints everything.
  void ForgetTerminal();
  // The bytes ncurses wrote since the last call.
  std::size_t TakeWritten();

 private:
  int pipe_[2] = {-1, -1};
  void* output_ = nullptr;  // the FILE of the pipe's writing end
  void* input_ = nullptr;
  screen* screen_ = nullptr;
};

}  // namespace Bench
