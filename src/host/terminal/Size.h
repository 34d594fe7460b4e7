// The terminal's size, and whether the PC's screen fits in it.
#pragma once

namespace Terminal {

// The terminal's size in cells; false when it cannot tell (no size known, as on a serial line).
bool QuerySize(int fd, int& columns, int& rows);

// True when the terminal has room for the PC's 80x25 screen.
bool IsLargeEnough(int columns, int rows);

}  // namespace Terminal
