// The exit codes of the ends the program itself does not choose, alike on every host.
#pragma once

// 128 plus the signal's number, as a shell reports a process ended by that signal.
constexpr int ExitCodeAfterSignal(int signal) {
  return 128 + signal;
}

// A terminal or console that went away under the program ends it as a hang-up (signal 1) does.
constexpr int HangUpExitCode = ExitCodeAfterSignal(1);
