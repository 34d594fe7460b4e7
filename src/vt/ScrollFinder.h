// The scroll finder: given what the terminal shows and what it is to show (80x25 cells of 16-bit
// looks each, equal looks meaning equal cells), the band of rows whose content moved up or down
// the same distance, when scrolling that band would leave fewer cells to draw.
#pragma once

#include <cstdint>

namespace Terminal {

// A band of rows that moved: rows Top-Bottom (from 0), their content moved up by Shift rows (down
// when negative); the rows it leaves come in blank at the bottom (up) or top (down).
struct Scroll {
  int Top;
  int Bottom;
  int Shift;
};

// What a scroll would save: the cells that differ without it, and (about) with it.
struct ScrollChoice {
  Scroll Band;
  int CellsWithout;
  int CellsWith;
};

// Finds the band whose scroll saves the most cells, counting a scroll as a few cells' cost and a
// row that comes in as all of its cells; false when no scroll saves anything. Only the first rows
// given take part (24 on a terminal that shows 24 of the 25).
bool FindScroll(const std::uint16_t* target, const std::uint16_t* shown, ScrollChoice& choice,
                int rows = 25);

}  // namespace Terminal
