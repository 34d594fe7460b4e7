// The terminal's modes: the raw input mode the host runs in.
#pragma once

#include <termios.h>

namespace Terminal {

// The modes the host runs the terminal in, made from the modes it had: no echo, no line editing,
// bytes as typed (no CR to LF, no flow control on Ctrl-S/Ctrl-Q), no output processing, reads that
// return after one byte. The signal keys stay on: Ctrl-C breaks, Ctrl-Z suspends, Ctrl-\ quits.
termios RawModes(const termios& original);

}  // namespace Terminal
