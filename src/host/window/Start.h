// Starting the reader in a window: whether one is wanted (no terminal, but a display), and the
// start itself, which loads SDL2, opens the window and runs the magazine in it.
#pragma once

#include <string>

namespace Window {

// Whether the environment names a display a window can open on (X11 or Wayland).
bool DisplayNamed(const char* x11Display, const char* waylandDisplay);

// The SDL video drivers that can open a window on the displays named: "x11" for an X11 display,
// "wayland" for a Wayland one, both in that order (X11 first, where a window gets the desktop's
// frame) when both are named; "" for none.
std::string VideoDrivers(const char* x11Display, const char* waylandDisplay);

// True when the reader has no terminal (standard input and output are not both one) and the
// environment names a display: then it runs in a window of its own.
bool WindowWanted();

// Loads SDL2, opens the window and runs the magazine in it; never returns. When SDL2 cannot be
// loaded or the window cannot be opened it says why on standard error and ends with exit code 1,
// before the program has done anything.
[[noreturn]] void RunInWindow(const char* programName);

}  // namespace Window
