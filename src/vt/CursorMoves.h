// Cursor moves and what they cost: the ways to take the terminal's cursor to a cell, each counted
// in the bytes of the terminal's own string as it would be sent, and the cheapest of them.
#pragma once

#include "vt/Capabilities.h"

namespace Terminal {

// The ways to move the terminal's cursor: the cursor address, CR, the column address, right by n,
// writing the cells in between again, CR and one row down.
enum class Move { Position, Return, Absolute, Forward, Rewrite, NextLine };

// Cells a move may write again instead of jumping over them.
constexpr int LongestRewrite = 8;

// Where the terminal's cursor is, as far as it is known; a column past the picture's last is the
// right margin, from where only the moves that set the column are sure.
struct CursorPlace {
  bool Known;
  int Column;
  int Row;
};

// True when writing the cells in between again could take the cursor to (column, row).
bool RewriteMayServe(const CursorPlace& from, int column, int row);

// The cheapest move from the place to (column, row), both from 0. rewriteCost is what writing the
// cells in between again takes, or -1 when it cannot serve.
Move CheapestMove(const Capabilities& terminal, const CursorPlace& from, int column, int row,
                  int rewriteCost);

}  // namespace Terminal
