// The presenter: turns the PC's screen (80x25 cells of character and attribute, and the hardware
// cursor) into the bytes that bring a real terminal up to date. It keeps a copy of what the
// terminal shows and sends only the cells that differ, with cursor moves and colour changes only
// where needed, all into one preallocated buffer for one write().
#pragma once

#include <cstdint>
#include <string_view>

#include "host/TerminalColours.h"
#include "host/TerminalOutput.h"
#include "platform/Pc.h"

namespace Terminal {

// What the PC shows: its screen cells and its hardware cursor.
struct ScreenFrame {
  const std::uint8_t* Cells;  // 4,000 bytes: character, attribute, character, ...
  int CursorColumn;           // counted from 0
  int CursorRow;              // counted from 0
  bool CursorVisible;         // bit 5 of the cursor's start line is clear
};

// The frame of the PC's own screen and cursor as they are now.
ScreenFrame CurrentPcFrame();

class Presenter {
 public:
  explicit Presenter(ColourDepth depth);

  // The terminal's contents are unknown (start, resize, resume): the next frame clears it and
  // sends every cell.
  void Invalidate() { needsClear_ = true; }

  // The bytes that bring the terminal from what it shows to the frame. Blinking cells show their
  // character in the visible phase and only their background in the other.
  std::string_view Present(const ScreenFrame& frame, bool blinkVisible);

  // The frame a last time, then the terminal handed back: colours reset, scroll region and line
  // wrap as usual, cursor visible where the PC's cursor is.
  std::string_view PresentLast(const ScreenFrame& frame);

  // Replaces the picture with a notice that the terminal is too small; the next frame repaints.
  std::string_view PresentNotice(int columns, int rows);

  // A bell goes out with the next frame.
  void RingBell() { bellPending_ = true; }

  // True when some cell blinks visibly: its character differs from its background in one phase.
  static bool HasVisibleBlink(const std::uint8_t* cells);

 private:
  static constexpr int CellCount = Pc::ScreenColumns * Pc::ScreenRows;
  // Room for the costliest frame: every cell with a cursor move and both colours in 24-bit form.
  static constexpr std::size_t OutputCapacity = 1 << 17;

  // A cell as it looks: the character (0x20 for any blank one) and the colours (foreground in
  // bits 0-3, background in bits 4-6); a blank cell or one in its own background colour has the
  // background as foreground, since only the background shows.
  using Look = std::uint16_t;
  static Look LookOf(std::uint8_t character, std::uint8_t attribute, bool blinkVisible);
  static std::uint8_t CharacterOf(Look look) { return static_cast<std::uint8_t>(look >> 8); }
  static int ForegroundOf(Look look) { return look & 0x0F; }
  static int BackgroundOf(Look look) { return (look >> 4) & 0x07; }
  static bool IsBlank(Look look) { return CharacterOf(look) == ' '; }

  // Appends the cells that differ from what the terminal shows.
  void DrawChangedCells(const ScreenFrame& frame, bool blinkVisible);
  // Appends the cursor's position and visibility.
  void DrawCursor(const ScreenFrame& frame);
  // Appends one cell at the terminal's cursor, which must be there.
  void DrawCell(int index, Look look);
  // The ways to move the terminal's cursor: ESC [ row ; column H, CR, ESC [ column G,
  // ESC [ n C, writing the cells in between again, CR LF.
  enum class Move { Position, Return, Absolute, Forward, Rewrite, NextLine };
  // Appends the cheapest move of the terminal's cursor to (column, row), counted from 0.
  void MoveTo(int column, int row);
  // The cheapest move from where the terminal's cursor is.
  Move CheapestMove(int column, int row) const;
  // Appends the move.
  void AppendMove(Move move, int column, int row);
  // The bytes it takes to rewrite the cells from the cursor up to the column as they are shown,
  // or -1 when one of them needs other colours than the terminal's current ones.
  int RewriteCost(int row, int toColumn) const;
  // Appends the colour changes a cell needs.
  void SetColours(Look look);
  // Appends the hiding or showing of the cursor, when it changes.
  void SetCursorVisible(bool visible);
  // Appends the clearing of the terminal and forgets what it showed.
  void ClearTerminal();

  SgrParameters foregrounds_[16];
  SgrParameters backgrounds_[8];
  OutputBuffer<OutputCapacity> out_;
  Look shown_[CellCount];
  bool shownValid_ = false;  // shown_ holds what the terminal shows
  bool needsClear_ = true;   // the terminal's contents are unknown
  bool bellPending_ = false;
  int penForeground_ = -1;  // the terminal's current colours; -1 unknown
  int penBackground_ = -1;
  bool cursorKnown_ = false;  // the terminal's cursor position is known
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int cursorShown_ = -1;  // the terminal's cursor visibility: 1 shown, 0 hidden, -1 unknown
};

}  // namespace Terminal
