// The private folder a reader runs in: made fresh for each run, holding the program under its own
// name (the reader opens Zol-05.Exe in its current directory) and the file the reader extracts,
// and removed again with everything in it.
#pragma once

#include <string>

namespace Launcher {

// Makes a new folder of mode 0700 under $XDG_RUNTIME_DIR when that is a folder of the user's own
// that no one else may enter, else under $TMPDIR or /tmp. Its path, or empty with errno set.
std::string MakeRunFolder();

// Puts the program into the folder as Zol-05.Exe: a hard link where the system allows one, else a
// copy. False with errno set when neither could be made.
bool PlaceProgram(const std::string& program, const std::string& folder);

// Removes every file in the folder, then the folder itself.
void RemoveRunFolder(const std::string& folder);

}  // namespace Launcher
