// A real terminal emulator (libvterm) for the tests: takes what the terminal host writes and tells
// what a user would see, cell by cell, and compares it with a PC screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/headless/Headless.h"
#include "vt/Colours.h"

struct VTerm;
struct VTermScreen;

class Emulator {
 public:
  Emulator(int columns, int rows);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Takes bytes as the terminal would receive them.
  void Feed(std::string_view bytes);
  // Changes the emulator's size, as a user resizing the window.
  void Resize(int columns, int rows);

  // The code point shown at (column, row), both from 0; a never written cell shows a space.
  std::uint32_t GlyphAt(int column, int row) const;
  // True when the cell at (column, row) has the terminal's default colours.
  bool DefaultColoursAt(int column, int row) const;
  // One row as UTF-8 text.
  std::string RowText(int row) const;
  // True when some row holds the text.
  bool Shows(std::string_view text) const;

  bool CursorVisible() const { return cursorVisible_; }
  int CursorColumn() const;
  int CursorRow() const;
  int Bells() const { return bells_; }

  // How the emulator differs from the PC's screen (4,000 bytes of cells at the top left, blinking
  // cells in the given phase, colours as the depth sends them; without colours, the terminal's
  // own with bold and reverse video as the depth puts them): empty when it shows the same, else
  // the first cell that differs. A blank cell, or one whose colours are equal, must show a space
  // in its background; its foreground is not looked at, since it does not show. Only the rows
  // from the top down to the count given are compared.
  std::string DifferenceFrom(const std::uint8_t* cells, bool blinkVisible,
                             Terminal::ColourDepth depth, int rows = 25) const;

  // The 80x25 cells at the top left as the PC's cells (code page 437 byte, attribute), for a screen
  // drawn in the VGA's colours in 24-bit form: what a program that showed this would have had on
  // its PC. A blank cell gets its background as foreground too; other colours count as black.
  void ToPcCells(std::uint8_t* cells) const;

  // True when the emulator shows the frame: its cells (blinking ones in either phase) and cursor.
  bool ShowsFrame(const Headless::Frame& frame, Terminal::ColourDepth depth) const;
  // A failure message: where the emulator differs from the frame, and the frame itself.
  std::string FrameMismatch(const Headless::Frame& frame, Terminal::ColourDepth depth) const;

 private:
  static int OnTermProp(int prop, void* value, void* user);
  static int OnBell(void* user);

  VTerm* terminal_;
  VTermScreen* screen_;
  int columns_;
  int rows_;
  bool cursorVisible_ = true;
  int bells_ = 0;
};
