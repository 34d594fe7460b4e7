// The reader's start in a Windows console: the console opened, the way of drawing chosen (VT
// sequences where the console interprets them, else its classic cell calls), and the magazine
// run with the console host; without a console, the reason told where a person sees it.
#pragma once

#include "host/console/Device.h"
#include "host/console/Host.h"

namespace Console {

// The exit code of a program started without a console it can use.
constexpr int NoConsoleExitCode = 1;

// Runs the magazine in the console, drawing with the text screen where the console interprets VT
// sequences, to its end; returns only when the console cannot be opened, after telling why (the
// program's name first), with NoConsoleExitCode.
int RunInConsole(Device& console, TextScreen& screen, const char* programName);

}  // namespace Console
