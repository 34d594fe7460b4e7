// The record of the frame on a host's surface.
#include "render/ShownFrame.h"

#include <algorithm>
#include <cstring>

#include "render/Display.h"
#include "vga/Blink.h"

namespace Render {

namespace {

// Decides whether a new frame differs from the last one drawn, and in which text rows, by
// comparing cells, cursor and blink phase with a stored copy. That copy counts only while drawn_
// is set, so Remember must accompany each drawing, and after Forget ChangedRows reports the whole
// screen.
constexpr int RowBytes = Pc::ScreenColumns * 2;

// True when some cell of a row of cells blinks visibly.
bool RowBlinks(const std::uint8_t* row) {
  for (int at = 0; at < RowBytes; at += 2) {
    if (Vga::BlinksVisibly(row[at], row[at + 1])) return true;
  }
  return false;
}

// True when the cursor stands on the row.
bool CursorOnRow(const TextCursor& cursor, int row) {
  return cursor.Shown && cursor.Row == row;
}

}  // namespace

RenderOptions ShownFrame::PhasesAt(long long elapsedMilliseconds, const Pc::Machine& pc) {
  RenderOptions options;
  options.BlinkShown = Vga::BlinkShownAt(elapsedMilliseconds);
  options.Cursor = HardwareCursor(pc);
  options.Cursor.Shown = options.Cursor.Shown && Vga::CursorLitAt(elapsedMilliseconds);
  return options;
}

bool ShownFrame::Shows(const std::uint8_t* cells, const RenderOptions& options) const {
  // The phase matters only if something blinks; testing the new cells suffices, as memcmp has
  // already found them equal to the stored ones.
  return drawn_ && std::memcmp(cells, cells_, Pc::ScreenBytes) == 0 &&
         SameCursor(options.Cursor, cursor_) &&
         (options.BlinkShown == blinkShown_ || !Vga::HasVisibleBlink(cells));
}

void ShownFrame::ChangedRows(const std::uint8_t* cells, const RenderOptions& options, int& firstRow,
                             int& endRow) const {
  if (!drawn_) {
    firstRow = 0;
    endRow = Pc::ScreenRows;
    return;
  }
  const bool blinkChanged = options.BlinkShown != blinkShown_;
  const bool cursorChanged = !SameCursor(options.Cursor, cursor_);
  // The range starts inverted so that the first changed row sets both ends; changes in rows 3 and
  // 7 give [3, 8), unchanged rows between included.
  firstRow = Pc::ScreenRows;
  endRow = 0;
  for (int row = 0; row < Pc::ScreenRows; row++) {
    const std::uint8_t* now = cells + row * RowBytes;
    // A moved cursor marks both the row it left, to erase it, and the row it enters.
    const bool changed =
        std::memcmp(now, cells_ + row * RowBytes, RowBytes) != 0 ||
        (blinkChanged && RowBlinks(now)) ||
        (cursorChanged && (CursorOnRow(options.Cursor, row) || CursorOnRow(cursor_, row)));
    if (!changed) continue;
    firstRow = std::min(firstRow, row);
    endRow = row + 1;
  }
  if (firstRow >= endRow) firstRow = endRow = 0;
}

void ShownFrame::Remember(const std::uint8_t* cells, const RenderOptions& options) {
  // Copies the cells, so later changes to the caller's memory still show up as differences.
  std::memcpy(cells_, cells, Pc::ScreenBytes);
  cursor_ = options.Cursor;
  blinkShown_ = options.BlinkShown;
  drawn_ = true;
}

bool ShownFrame::Blinking() const {
  return drawn_ && Vga::HasVisibleBlink(cells_);
}

}  // namespace Render
