// The PC's 25 rows on a terminal of 24: each frame leaves out its first or its last row, the one
// that holds the least (on every screen of the edition one of them is blank, a frame's edge or
// the keys' help line), so that no row with a word is lost where the other holds none. The rows
// below it move up one, and the cursor moves with its row.
#pragma once

#include <cstdint>

#include "platform/Pc.h"
#include "vt/Presenter.h"

namespace Terminal {

// The row (from 0) a screen of 24 rows leaves out of the PC's cells: of the first and the last,
// the one that holds less (blanks of one colour less than glyphs, glyphs less than words, fewer
// glyphs or letters less than more), the last when they hold as much.
int RowToLeaveOut(const std::uint8_t* cells);

class RowFold {
 public:
  // The frame with the row left out, in the first 24 rows of its cells (the 25th is blank); the
  // cursor hidden where it stood on that row. Points into the fold's own cells until the next.
  ScreenFrame Fold(const ScreenFrame& frame);

 private:
  std::uint8_t cells_[Pc::ScreenBytes] = {};
};

}  // namespace Terminal
