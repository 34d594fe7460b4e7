// Showing a decoded file on a terminal: its cells as UTF-8 lines with 24-bit colours, and a line
// of its SAUCE fields, for `ansconv show`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ans/AnsiArt.h"

namespace Ans {

// How to show the cells: with their colours, or as the characters alone.
enum class PreviewStyle { Coloured, Plain };

// One row of the canvas as a line (without its line end). Coloured rows set each run of one
// attribute with SGR 38;2 and 48;2 and end with a reset; bit 7 shows as blink (SGR 5), or as a
// bright background when iceColours is set.
std::string PreviewRow(const Canvas& canvas, int row, PreviewStyle style, bool iceColours);

// A line naming the SAUCE fields (title, author, group, date, size, flags), or saying there is
// no record, with the number of rows the art draws.
std::string DescribeSauce(const std::optional<SauceRecord>& sauce, int drawnRows);

// The whole preview: every row (as many as the SAUCE record says, or as the art draws if more),
// each ending in a line feed, then the SAUCE line and its comment lines.
std::string Preview(const Artwork& art, PreviewStyle style);

}  // namespace Ans
