// The reader's start in a Windows console: the console opened, the way of drawing chosen (VT
// sequences where the console interprets them, else its classic cell calls), and the magazine
// run with the console host.
#pragma once

namespace Console {

// Runs the magazine in the process's console, to its end; returns the exit code, after saying
// why, only when the process has no console to show it in.
int RunInConsole(const char* programName);

}  // namespace Console
