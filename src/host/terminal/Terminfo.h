// The terminal's description from the system's terminfo database, through ncurses' terminfo
// library; the only part of the terminal host that needs it.
#pragma once

#include "vt/Capabilities.h"

namespace Terminal {

// The capabilities of the terminal the name (TERM) stands for; xterm's when the name is empty or
// the database has no entry for it.
Capabilities LoadCapabilities(const char* name);

}  // namespace Terminal
