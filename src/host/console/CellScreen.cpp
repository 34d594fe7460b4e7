// The classic console's picture: cells compared and the changed runs written.
#include "host/console/CellScreen.h"

#include <cstring>

#include "platform/Cp437.h"

namespace Console {

// Foreground goes in bits 0-3 and background in bits 4-6, with the blink bit dropped. Attribute
// 9Eh gives colours 1Eh while blinking characters show and 11h in the dark phase, where the glyph
// stays in the cell but takes its background's colour.
Cell ConsoleCellOf(std::uint8_t character, std::uint8_t attribute, bool blinkShown) {
  const auto background = static_cast<std::uint16_t>((attribute >> 4) & 0x07);
  auto foreground = static_cast<std::uint16_t>(attribute & 0x0F);
  if ((attribute & 0x80) != 0 && !blinkShown) foreground = background;
  return Cell{static_cast<char16_t>(Pc::Cp437Glyphs[character]),
              static_cast<std::uint16_t>(foreground | (background << 4))};
}

int CursorPercentOf(std::uint8_t firstLine, std::uint8_t lastLine) {
  const int first = firstLine & 0x1F;
  const int last = lastLine & 0x1F;
  const int cellLines = last < 8 && first < 8 ? 8 : 16;
  if (last < first) return 100;  // the BIOS draws a split cursor: call it a whole cell
  const int percent = (last - first + 1) * 100 / cellLines;
  return percent < 1 ? 1 : percent > 100 ? 100 : percent;
}

// shown_ is indexed by PC cell and does not record left and top, so after a change of origin
// Invalidate must come first, or unchanged cells are not written at the new place.
bool CellScreen::Present(Device& console, const std::uint8_t* pcCells, bool blinkShown, int left,
                         int top) {
  for (int row = 0; row < Rows; row++) {
    for (int column = 0; column < Columns; column++) {
      const int at = (row * Columns + column) * 2;
      target_[row][column] = ConsoleCellOf(pcCells[at], pcCells[at + 1], blinkShown);
    }
  }
  if (!known_) {
    // Every cell at once: one call for the whole picture.
    if (!console.WriteCells(&target_[0][0], Columns, Rows, left, top)) return false;
    std::memcpy(shown_, target_, sizeof shown_);
    known_ = true;
    // Forgetting the column makes PlaceCursor set the cursor again after a full write.
    cursorColumn_ = -1;
  } else {
    for (int row = 0; row < Rows; row++) {
      if (!WriteChangedRuns(console, row, left, top)) return false;
    }
  }
  PlaceCursor(console, left, top);
  return true;
}

// Changes in columns 3, 4, 5 and 9 take two calls: three cells at left + 3, then one at left + 9.
bool CellScreen::WriteChangedRuns(Device& console, int row, int left, int top) {
  int column = 0;
  while (column < Columns) {
    if (target_[row][column] == shown_[row][column]) {
      column++;
      continue;
    }
    const int first = column;
    while (column < Columns && target_[row][column] != shown_[row][column]) column++;
    const int count = column - first;
    if (!console.WriteCells(&target_[row][first], count, 1, left + first, top + row)) return false;
    // Copied only after the write succeeded, so a failed run still differs and is tried again by
    // the next Present.
    std::memcpy(&shown_[row][first], &target_[row][first],
                sizeof(Cell) * static_cast<size_t>(count));
  }
  return true;
}

void CellScreen::PlaceCursor(Device& console, int left, int top) {
  const Pc::Machine& pc = Pc::Hardware;
  const bool visible = (pc.CursorStart & 0x20) == 0;
  // A cursor beyond the picture is held at its last column or row: column 80 becomes 79.
  const int column = left + (pc.CursorColumn < Columns ? pc.CursorColumn : Columns - 1);
  const int row = top + (pc.CursorRow < Rows ? pc.CursorRow : Rows - 1);
  const int percent = CursorPercentOf(pc.CursorStart, pc.CursorEnd);
  if (column == cursorColumn_ && row == cursorRow_ && visible == cursorVisible_ &&
      percent == cursorPercent_) {
    return;
  }
  console.SetCursor(column, row, visible, percent);
  cursorColumn_ = column;
  cursorRow_ = row;
  cursorVisible_ = visible;
  cursorPercent_ = percent;
}

void CellScreen::PresentNotice(Device& console, const WindowArea& window, const char* text) {
  console.FillCells(Cell{u' ', 0x07}, window.Left, window.Top, window.Columns, window.Rows);
  Cell line[80];
  int length = 0;
  while (text[length] != '\0' && length < 80 && length < window.Columns) {
    line[length] = Cell{static_cast<char16_t>(text[length]), 0x07};
    length++;
  }
  // A 20-character text in a window of 60 columns and 24 rows starts at column 20, row 11.
  const int column = window.Columns > length ? (window.Columns - length) / 2 : 0;
  const int row = window.Rows > 1 ? (window.Rows - 1) / 2 : 0;
  if (length > 0) console.WriteCells(line, length, 1, window.Left + column, window.Top + row);
  console.SetCursor(window.Left, window.Top, false, 25);
  known_ = false;  // the picture comes back whole once the window is large enough
  // The cursor was just hidden without updating the remembered state, so that state must not match
  // next time.
  cursorColumn_ = -1;
}

}  // namespace Console
