// The classic console's picture: the PC's cells as the console's cells (code page 437 glyphs in
// UTF-16, the PC's attribute with its blink bit taken out and blinking characters hidden in the
// blink's dark phase), written to the console where they differ from what it shows, a run of
// changed cells a call, and the hardware cursor as the console's.
#pragma once

#include <cstdint>

#include "host/console/Device.h"
#include "platform/Pc.h"

namespace Console {

// The console's cell of a PC cell when blinking characters show (blinkShown) or not.
Cell ConsoleCellOf(std::uint8_t character, std::uint8_t attribute, bool blinkShown);

// The console's cursor size (percent of a cell) of the PC's cursor shape (first and last scan
// line of a cell of 8 lines, as the BIOS takes it in the colour text modes; 16 for larger values).
int CursorPercentOf(std::uint8_t firstLine, std::uint8_t lastLine);

class CellScreen {
 public:
  // The console's contents are unknown: the next frame writes every cell.
  void Invalidate() { known_ = false; }

  // Brings the console's 80x25 cells at (left, top) of its buffer up to the PC's screen and
  // cursor; false when the console has gone.
  bool Present(Device& console, const std::uint8_t* pcCells, bool blinkShown, int left, int top);

  // Writes a text in the middle of a cleared window (the notice of a window too small); the next
  // frame writes every cell.
  void PresentNotice(Device& console, const WindowArea& window, const char* text);

 private:
  static constexpr int Columns = Pc::ScreenColumns;
  static constexpr int Rows = Pc::ScreenRows;

  // Writes the runs of cells that differ in a row; false when the console has gone.
  bool WriteChangedRuns(Device& console, int row, int left, int top);
  // Puts the console's cursor where the PC's is, when it has changed.
  void PlaceCursor(Device& console, int left, int top);

  Cell target_[Rows][Columns];
  Cell shown_[Rows][Columns];
  bool known_ = false;  // shown_ holds what the console shows
  // The cursor as last set: position in the buffer, visibility and size; unknown at first.
  int cursorColumn_ = -1;
  int cursorRow_ = -1;
  bool cursorVisible_ = false;
  int cursorPercent_ = -1;
};

}  // namespace Console
