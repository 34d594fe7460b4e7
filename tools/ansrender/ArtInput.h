// What ansrender reads: an ANSI art file (decoded with its SAUCE width, height and iCE colour
// flag), or
// raw text-mode cells, character and attribute byte after byte (a recorded 4,000-byte screen,
// or a BinaryText .bin file with or without its SAUCE record), as a grid of cells to render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ans/Bytes.h"

namespace AnsRender {

// How the file's bytes are to be read.
enum class InputFormat { Ansi, RawCells };

// The widest art the tool renders, in columns (a PNG 9,216 pixels wide at scale 1), and the
// tallest, in rows: a PNG as tall as libpng writes one (1,000,000 pixels) at scale 1. Taller
// art, or a SAUCE record that claims it, is refused before a cell is kept.
constexpr int MostColumns = 1024;
constexpr int MostRows = 1000000 / 16;

// The cells of the file, ready for the renderer.
struct LoadedArt {
  std::vector<std::uint8_t> Cells;  // character, attribute, ... row by row
  int Columns = 0;
  int Rows = 0;
  bool IceColours = false;  // the file's SAUCE record says bit 7 is a bright background
};

// The format a file's name suggests: raw cells for ".bin" (in any case), else ANSI.
InputFormat FormatOfName(const std::string& path);

// Reads the file's bytes as the format; false with the reason in error (which does not name the
// file; for ANSI art it starts with "line:column: " when the problem is at a byte).
bool LoadArt(const Ans::Bytes& file, InputFormat format, LoadedArt& art, std::string& error);

}  // namespace AnsRender
