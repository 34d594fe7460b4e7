// Driving ncurses on a pipe: newterm with the pipe as its terminal, colour pairs for every PC
// attribute at the depth, and the pipe drained and counted after each update.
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

#include "platform/Cp437.h"

namespace Bench {

namespace {

// The colour pair of a foreground (0-15) and background (0-7).
int PairOf(int foreground, int background) {
  return 1 + background * 16 + foreground;
}

// ncurses' colour number for an attribute colour (0-15) at the depth.
int ColourNumber(Terminal::ColourDepth depth, int colour) {
  switch (depth) {
    case Terminal::ColourDepth::TrueColour:
      return static_cast<int>(Vga::Palette[colour].Packed());
    case Terminal::ColourDepth::Palette256:
      return Terminal::NearestPaletteEntry(Vga::Palette[colour]);
    default:
      return Terminal::AnsiColourOf(colour & 7) + (colour & 8);
  }
}

}  // namespace

const char* NcursesScreen::TermFor(Terminal::ColourDepth depth) {
  switch (depth) {
    case Terminal::ColourDepth::TrueColour:
      return "xterm-direct";
    case Terminal::ColourDepth::Palette256:
      return "xterm-256color";
    case Terminal::ColourDepth::Ansi16:
      return "xterm-16color";
    case Terminal::ColourDepth::Monochrome:
      break;
  }
  return "vt220";
}

NcursesScreen::NcursesScreen(Terminal::ColourDepth depth) : depth_(depth) {
  if (pipe(pipe_) != 0) throw std::runtime_error("no pipe");
  fcntl(pipe_[0], F_SETPIPE_SZ, 1 << 20);  // room for any frame: ncurses never waits on it
  fcntl(pipe_[0], F_SETFL, fcntl(pipe_[0], F_GETFL) | O_NONBLOCK);
  FILE* output = fdopen(pipe_[1], "w");
  FILE* input = std::fopen("/dev/null", "r");
  output_ = output;
  input_ = input;
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  screen_ = newterm(TermFor(depth), output, input);
  if (screen_ == nullptr) throw std::runtime_error("ncurses knows no such terminal");
  set_term(screen_);
  if (depth != Terminal::ColourDepth::Monochrome) {
    start_color();
    for (int background = 0; background < 8; background++) {
      for (int foreground = 0; foreground < 16; foreground++) {
        init_extended_pair(PairOf(foreground, background), ColourNumber(depth, foreground),
                           ColourNumber(depth, background));
      }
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

void NcursesScreen::Show(const std::uint8_t* cells) {
  cchar_t row[80];
  for (int r = 0; r < 25; r++) {
    for (int c = 0; c < 80; c++) {
      const std::uint8_t character = cells[(r * 80 + c) * 2];
      const std::uint8_t attribute = cells[(r * 80 + c) * 2 + 1];
      const int foreground = attribute & 0x0F;
      const int background = (attribute >> 4) & 0x07;
      // A cell in its own background colour shows as a blank, as the host shows it.
      const bool blank = foreground == background || Pc::Cp437Glyphs[character] == 0x20;
      const wchar_t glyph[2] = {blank ? L' ' : static_cast<wchar_t>(Pc::Cp437Glyphs[character]),
                                L'\0'};
      attr_t attributes = A_NORMAL;
      int pair = PairOf(foreground, background);
      if (depth_ == Terminal::ColourDepth::Monochrome) {
        const Terminal::MonochromeLook look = Terminal::MonochromeOf(foreground, background, blank);
        attributes = (look.Bold ? A_BOLD : A_NORMAL) | (look.Reverse ? A_REVERSE : A_NORMAL);
        pair = 0;
      }
      setcchar(&row[c], glyph, attributes, 0, &pair);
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
