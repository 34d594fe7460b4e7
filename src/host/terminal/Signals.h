// The signals the terminal host answers. The handlers only set flags, wake the host's wait through
// a pipe, or (for a crash) write a prepared reset and put the prepared modes back before the
// process dies by its signal. The host acts on the flags in its own thread; an end signal it has
// not acted on within a second (the program is stuck in a call that does not return) is answered
// like a crash, by the prepared reset and the end with the signal's exit code.
#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>

namespace Terminal {

// What the handlers have noted and the host has not yet acted on.
struct PendingSignals {
  volatile std::sig_atomic_t Resize;    // SIGWINCH: the terminal's size changed
  volatile std::sig_atomic_t Stop;      // SIGTSTP: the user suspends the program (Ctrl-Z)
  volatile std::sig_atomic_t Continue;  // SIGCONT: the program runs again after a stop
  volatile std::sig_atomic_t End;       // SIGTERM, SIGHUP or SIGQUIT: its number; 0 for none
};

extern PendingSignals Pending;

// Prepares the wake-up pipe and the crash reset (the bytes that hand the terminal back, written
// before the original modes are put back) for the terminal on fd, and installs the handlers:
// SIGINT sets the PC's break flag; SIGPIPE and SIGXFSZ are ignored, so that a failed write is an
// error the program sees rather than its end. False when the pipe cannot be made.
bool InstallSignalHandlers(int terminalFd, const termios& original, std::string_view reset);

// Replaces the bytes the crash handler writes (the terminal's size changed).
void SetCrashReset(std::string_view reset);

// The end of the wake-up pipe that becomes readable whenever a handler ran.
int SignalWakeFd();

// Empties the wake-up pipe.
void DrainSignalWake();

// Stops the process as Ctrl-Z does by default, and returns once it is continued.
void StopAsSuspended();

}  // namespace Terminal
