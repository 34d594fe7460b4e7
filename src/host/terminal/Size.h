// The terminal's size, whether the PC's screen fits in it, and asking a terminal one row short of
// it for one more.
#pragma once

#include "platform/Pc.h"
#include "vt/Output.h"

namespace Terminal {

// The terminal's size in cells; false when it cannot tell (no size known, as on a serial line).
bool QuerySize(int fd, int& columns, int& rows);

// The fewest rows that show the PC's screen: 24 of its 25, one that holds the least left out of
// each frame.
constexpr int LeastRows = Pc::ScreenRows - 1;

// True when the terminal has room for the PC's screen: all of its 80x25, or LeastRows of its rows.
bool IsLargeEnough(int columns, int rows);

// True when the terminal is large enough, but shows only 24 of the PC's rows.
bool LeavesARowOut(int columns, int rows);

// The xterm window operation (CSI 8;rows;columns t) that asks the terminal to take the size:
// VTE, mlterm and xterm with window operations allowed grow, the others ignore it.
OutputBuffer<32> SizeRequest(int columns, int rows);

}  // namespace Terminal
