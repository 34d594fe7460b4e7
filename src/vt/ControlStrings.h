// The terminal's control strings that take parameters (cursor moves, the scroll region, scrolls,
// erases, repeats), formatted for the terminal described. Where its string is the standard
// ECMA-48 control the program writes it itself, leaving the parameters' defaults out as that
// standard allows; any other form is the description's own to format. Nothing here needs the
// terminfo library, so that a host without it formats the built-in xterm set alone.
#pragma once

#include "vt/Capabilities.h"

namespace Terminal {

// The formatted strings, written to out (room for ControlString::Capacity bytes); each returns
// its length, or 0 when the terminal has no such string. Rows and columns count from 0.
int FormatCursorAddress(const Capabilities& terminal, int column, int row, char* out);
int FormatColumnAddress(const Capabilities& terminal, int column, char* out);
int FormatCursorRight(const Capabilities& terminal, int count, char* out);
// The region from the top row to the bottom row; a region of all the terminal's rows (given)
// is the reset.
int FormatScrollRegion(const Capabilities& terminal, int top, int bottom, int terminalRows,
                       char* out);
// Scrolls the region up (content moves up, new rows at the bottom) or down by the rows, with the
// cursor anywhere in it; 0 when the terminal cannot do it without moving the cursor first.
int FormatScrollUp(const Capabilities& terminal, int rows, char* out);
int FormatScrollDown(const Capabilities& terminal, int rows, char* out);
// Erases the cells from the cursor on, the cursor staying.
int FormatEraseCharacters(const Capabilities& terminal, int cells, char* out);
// Repeats the glyph just written the times more (ECMA-48 REP); 0 when the terminal cannot.
int FormatRepeat(const Capabilities& terminal, int times, char* out);

}  // namespace Terminal
