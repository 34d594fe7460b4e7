// Finding the installed reader and running it as the terminal's job: signals of the terminal reach
// it directly, a stop of it stops the launcher too, and the launcher passes its end on.
#pragma once

#include <string>

namespace Launcher {

// The installed reader: lib/zol/Zol-05.Exe beside the folder this program itself was started
// from. Found from the program's own file, never from PATH or the environment, so that nothing
// outside can make the launcher run another program; a link there is followed to its real file.
// Empty with errno set when it is not there.
std::string InstalledReader();

// Holds back the end signals (hang-up, termination, break, quit) from now on until the reader
// runs, so that one arriving meanwhile is answered instead of ending the launcher with its run
// folder left behind.
void HoldEndSignals();

// The end signal that came while they were held back, before the reader was started; 0 for
// none. The launcher then starts no reader, and ends with 128 plus its number as the reader
// would have.
int HeldEndSignal();

// Runs the reader with the folder as current directory and the arguments (arguments[0] the name
// it calls itself), and waits for it to end. Its exit code, or 128 plus the signal that ended it;
// -1 with errno set when it could not be started.
int RunReader(const std::string& program, const std::string& folder, char** arguments);

}  // namespace Launcher
