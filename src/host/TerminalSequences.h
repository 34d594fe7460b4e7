// The fixed control sequences the terminal host sends: taking the screen over, and handing the
// terminal back in the state a shell expects.
#pragma once

#include <string_view>

namespace Terminal {

// Colours reset, no scroll region, no line wrap (so the last column of the last row never
// scrolls), cursor hidden, then the whole terminal cleared with the cursor at the top left.
constexpr std::string_view TakeOverSequence = "\x1b[0m\x1b[r\x1b[?7l\x1b[?25l\x1b[H\x1b[2J";

// Colours reset, no scroll region, line wrap on, cursor visible; the cursor itself goes home
// (the scroll region reset moves it there), so a cursor move follows.
constexpr std::string_view RestoreSequence = "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h";

// The cursor to a fresh line under the 25 rows of the picture, for the ends that leave the PC's
// cursor wherever the program had parked it (signals, a suspend, a crash).
constexpr std::string_view BelowPictureSequence = "\x1b[25;1H\r\n";

}  // namespace Terminal
