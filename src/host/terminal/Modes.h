// The terminal's modes and size: the raw input mode the host runs in, the size check, and writing
// to the terminal whole.
#pragma once

#include <termios.h>

#include <string_view>

namespace Terminal {

// The modes the host runs the terminal in, made from the modes it had: no echo, no line editing,
// bytes as typed (no CR to LF, no flow control on Ctrl-S/Ctrl-Q), no output processing, reads that
// return after one byte. The signal keys stay on: Ctrl-C breaks, Ctrl-Z suspends, Ctrl-\ quits.
termios RawModes(const termios& original);

// The terminal's size in cells; false when it cannot tell (no size known, as on a serial line).
bool QuerySize(int fd, int& columns, int& rows);

// True when the terminal has room for the PC's 80x25 screen.
bool IsLargeEnough(int columns, int rows);

// Writes all the bytes, after partial writes and interruptions too; false when the terminal has
// gone (hang-up, closed).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace Terminal
