// Waiting for a file that another program holds alone for a moment: in short rounds, the host
// answering its signals and keys between them, so that no wait holds a program that the user
// wants to leave. The same on every system's disk.
#pragma once

namespace Dos {

// Waits one short round for another program to let go of a file, then lets the host answer what
// happened meanwhile (the hook may end the program). The caller tries its lock again after it.
void WaitOneRound();

}  // namespace Dos
