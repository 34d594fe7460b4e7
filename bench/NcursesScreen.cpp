// Driving ncurses on a pipe: newterm with the pipe as its terminal, colour pairs for every PC
// attribute, and the pipe drained and counted after each update.
#include "NcursesScreen.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "host/terminal/Colours.h"
#include "platform/Cp437.h"

namespace Bench {

namespace {

// The colour pair of a foreground (0-15) and background (0-7).
short PairOf(int foreground, int background) {
  return static_cast<short>(1 + background * 16 + foreground);
}

}  // namespace

NcursesScreen::NcursesScreen(const char* term) {
  if (pipe(pipe_) != 0) throw std::runtime_error("no pipe");
  fcntl(pipe_[0], F_SETPIPE_SZ, 1 << 20);  // room for any frame: ncurses never waits on it
  fcntl(pipe_[0], F_SETFL, fcntl(pipe_[0], F_GETFL) | O_NONBLOCK);
  FILE* output = fdopen(pipe_[1], "w");
  FILE* input = std::fopen("/dev/null", "r");
  output_ = output;
  input_ = input;
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  screen_ = newterm(term, output, input);
  if (screen_ == nullptr) throw std::runtime_error("ncurses knows no such terminal");
  set_term(screen_);
  start_color();
  for (int background = 0; background < 8; background++) {
    for (int foreground = 0; foreground < 16; foreground++) {
      init_pair(
          PairOf(foreground, background),
          static_cast<short>(Terminal::NearestPaletteEntry(Terminal::VgaColours[foreground])),
          static_cast<short>(Terminal::NearestPaletteEntry(Terminal::VgaColours[background])));
    }
  }
  curs_set(0);
  leaveok(stdscr, TRUE);  // the PC's cursor is hidden: no need to park the terminal's
  idlok(stdscr, TRUE);    // let ncurses scroll rows that moved
  noecho();
  refresh();
  TakeWritten();
}

NcursesScreen::~NcursesScreen() {
  endwin();
  delscreen(screen_);
  std::fclose(static_cast<FILE*>(output_));
  std::fclose(static_cast<FILE*>(input_));
  close(pipe_[0]);
}

void NcursesScreen::Show(const Headless::Frame& frame) {
  cchar_t row[80];
  for (int r = 0; r < 25; r++) {
    for (int c = 0; c < 80; c++) {
      const std::uint8_t character = frame.Cells[static_cast<std::size_t>((r * 80 + c) * 2)];
      const std::uint8_t attribute = frame.Cells[static_cast<std::size_t>((r * 80 + c) * 2 + 1)];
      const int foreground = attribute & 0x0F;
      const int background = (attribute >> 4) & 0x07;
      // A cell in its own background colour shows as a blank, as the host shows it.
      const wchar_t glyph[2] = {
          foreground == background ? L' ' : static_cast<wchar_t>(Pc::Cp437Glyphs[character]),
          L'\0'};
      setcchar(&row[c], glyph, A_NORMAL, PairOf(foreground, background), nullptr);
    }
    mvwadd_wchnstr(stdscr, r, 0, row, 80);
  }
  wnoutrefresh(stdscr);
  doupdate();
  std::fflush(static_cast<FILE*>(output_));
}

void NcursesScreen::ForgetTerminal() {
  clearok(curscr, TRUE);
}

std::size_t NcursesScreen::TakeWritten() {
  std::size_t total = 0;
  char bytes[65536];
  ssize_t count = 0;
  while ((count = read(pipe_[0], bytes, sizeof bytes)) > 0)
    total += static_cast<std::size_t>(count);
  return total;
}

}  // namespace Bench
