// The private folder a reader runs in: made fresh for each run, holding the program under its own
// name (the reader opens Zol-05.Exe in its current directory) and the file the reader extracts,
// and removed again with everything in it. Each run holds a lock on its folder while it runs (the
// launcher and the reader it starts both), so that a later run can tell the folders that a killed
// launcher left behind from those in use, and removes them.
#pragma once

#include <string>

namespace Launcher {

// Where the run folders are made: $XDG_RUNTIME_DIR when that is a folder of the user's own that
// no one else may enter, else $TMPDIR, else /tmp.
std::string RunFolderBase();

// Removes the run folders in the base that earlier runs left behind (their launcher killed before
// it could): folders named as this program names them, the user's own, of mode 0700 and no link,
// whose lock no running launcher or reader holds. Only the files a run puts there are removed
// with them; a folder holding anything else stays.
void RemoveLeftoverRunFolders(const std::string& base);

// Makes a new folder of mode 0700 in the base and takes its lock, held by this process and the
// reader it starts to their end. Its path, or empty with errno set.
std::string MakeRunFolder(const std::string& base);

// Puts the program into the folder as Zol-05.Exe: a hard link where the system allows one, else a
// copy. False with errno set when neither could be made.
bool PlaceProgram(const std::string& program, const std::string& folder);

// Removes every file in the folder, then the folder itself, and lets go of its lock.
void RemoveRunFolder(const std::string& folder);

}  // namespace Launcher
