// The line a newcomer needs after run-time error 002 when its cause is that the reader is not in
// the current folder under its own name (started from elsewhere, or renamed): the PC's report
// stays as it is, and this line on the standard error names the fix.
#pragma once

namespace Terminal {

// Writes the hint on the standard error when the program ended with the exit code because no
// Zol-05.Exe is in the current folder; nothing for any other end.
void HintAtMissingProgram(int exitCode);

}  // namespace Terminal
