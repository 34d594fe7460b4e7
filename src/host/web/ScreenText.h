// The screen as text, for the page's text layer (what screen readers, selection and the browser's
// find read) and its live region (what is said after a key). A row's text is its 80 glyphs in
// Unicode, as the terminal host shows them. A row is art when it holds no word (two letters or
// digits side by side): blocks, shades, boxes, lines and lone marks only, which the screen reader
// skips; within a text row the page hides the frames, leaders and selection marks from it as
// well, and names a glyph that an article names in its words.
// After a key, the rows worth saying are the text rows whose changed part holds a word and came
// from nowhere on the screen before (a row that scrolled in, a new page); where a list moved its
// entries past a highlight that stayed in place (brighter colours), the entry now in it instead.
// Rows that only moved (a scroll), were blanked (a label moving off) or only changed numbers (a
// counter) are not said. Pure functions over cells (character and attribute byte pairs), so tables
// test them.
#pragma once

#include <cstdint>

#include "platform/Pc.h"

namespace Web {

// Room for one row's text in UTF-8: three bytes a glyph at most.
constexpr int RowTextBytes = Pc::ScreenColumns * 3;

// The most rows said after one key (an article's page is 17).
constexpr int MostSpokenRows = 20;

// Writes a row's glyphs (its 80 cells) as UTF-8 to out and returns the length, at most
// RowTextBytes.
int RowText(const std::uint8_t* row, char* out);

// Whether a row of 80 cells is art: it holds no word.
bool IsArtRow(const std::uint8_t* row);

// The rows worth saying when the screen went from before to now (two whole screens of cells):
// bit r for row r, at most MostSpokenRows of them, from the top.
std::uint32_t SpokenRows(const std::uint8_t* before, const std::uint8_t* now);

}  // namespace Web
