// The terminal's modes: the raw input mode the host runs in.
#pragma once

#include <termios.h>

namespace Terminal {

// The modes the host runs the terminal in, made from the modes it had: no echo, no line editing,
// bytes as typed (no CR to LF, no flow control on Ctrl-S/Ctrl-Q), no output processing, reads that
// return after one byte. The signal keys stay on: Ctrl-C breaks, Ctrl-Z suspends, Ctrl-\ quits.
termios RawModes(const termios& original);

}  // namespace Terminal

namespace Terminal {

// Starts the terminal's output again where it was stopped: a Ctrl-S that came while the
// terminal still had flow control on (before the raw modes, or seen ahead of its turn in a flood
// as they were set) stops it, and once flow control is off no Ctrl-Q can start it. Turning it
// off and on by hand clears a stop of either kind. Async-signal-safe.
void RestartOutput(int fd);

}  // namespace Terminal
