// The reader's start in the user's terminal: the options it takes, the checks that the terminal is
// one large enough and able to show the magazine, what the terminal can do (its terminfo entry,
// the surroundings that make parts of it untrue, its colours, asking the terminal itself where
// nothing else tells, and its character set), and the magazine run with the terminal host.
#pragma once

#include <optional>

#include "vt/Colours.h"

namespace Terminal {

// What the command line (or the environment) asks of the terminal.
struct StartOptions {
  std::optional<ColourDepth> Colours;  // --colours or ZOL_COLOURS; nothing: found out
};

// Reads the options. False, after saying why on the standard error, for a value that names no
// colour depth.
bool ReadStartOptions(int argc, char** argv, const char* programName, StartOptions& options);

// Whether the program's input and output are both a terminal.
bool InTerminal();

// Runs the magazine in the terminal, to its end; returns the exit code, after saying why, only when
// the terminal cannot show it (too small, no cursor moves, cannot be set up).
int RunInTerminal(const char* programName, const StartOptions& options);

}  // namespace Terminal
