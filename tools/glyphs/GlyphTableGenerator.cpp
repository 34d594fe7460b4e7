// zolglyphs: the build's font step. Rasterises the 256 code page 437 characters of a 9x16 VGA
// face with FreeType, monochrome at its native 16 pixels, checks that every glyph lands exactly
// on the dot grid of the VGA's character generator, and writes the glyph table as C++.
//
//   zolglyphs FONT.ttf OUTPUT.cpp
//
// It stops (exit 1, nothing written) when the face is not such a face: outlines off the dot
// grid, a glyph outside its 9x16 cell, or a ninth dot that differs from what the card shows.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Cp437.h"

namespace {

constexpr int CellWidth = 9;
constexpr int CellHeight = 16;
constexpr int StoredDots = 8;

// One rasterised character: 16 lines of 9 dots, bit 8 the leftmost.
using GlyphDots = std::array<std::uint16_t, CellHeight>;

// Why the face cannot be used, for the build's log.
struct FontProblem {
  std::string Text;
};

// The face's size in font units of one dot; the outlines must sit on multiples of it.
long UnitsPerDot(const FT_Face face) {
  return face->units_per_EM / CellHeight;
}

// Checks that the face describes a 9x16 cell: 16 dots from its ascender to its descender and a
// 9-dot advance, with whole dots only.
void CheckCellMetrics(const FT_Face face) {
  if (!FT_IS_SCALABLE(face) || face->units_per_EM % CellHeight != 0) {
    throw FontProblem{"the face is not an outline font with a 16-dot em"};
  }
  if (face->ascender - face->descender != face->units_per_EM ||
      face->ascender % UnitsPerDot(face) != 0) {
    throw FontProblem{"the face's ascender and descender do not span 16 whole dots"};
  }
}

// Checks the character's outline in font units: every point on the dot grid, a 9-dot advance.
void CheckOutlineOnGrid(FT_Face face, FT_UInt glyph, std::uint8_t character) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) {
    throw FontProblem{"cannot load the glyph of character " + std::to_string(character)};
  }
  const long unit = UnitsPerDot(face);
  if (face->glyph->advance.x != CellWidth * unit) {
    throw FontProblem{"character " + std::to_string(character) + " is not 9 dots wide"};
  }
  const FT_Outline& outline = face->glyph->outline;
  for (int i = 0; i < outline.n_points; i++) {
    if (outline.points[i].x % unit != 0 || outline.points[i].y % unit != 0) {
      throw FontProblem{"the outline of character " + std::to_string(character) +
                        " does not lie on the dot grid"};
    }
  }
}

// Rasterises the character monochrome at 16 pixels and places its bitmap in the 9x16 cell.
GlyphDots RasteriseInCell(FT_Face face, FT_UInt glyph, std::uint8_t character) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) != 0 ||
      face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    throw FontProblem{"cannot rasterise character " + std::to_string(character)};
  }
  const FT_GlyphSlot slot = face->glyph;
  const int baseline = static_cast<int>(face->ascender / UnitsPerDot(face));
  const int top = baseline - slot->bitmap_top;
  const int left = slot->bitmap_left;
  const int rows = static_cast<int>(slot->bitmap.rows);
  const int width = static_cast<int>(slot->bitmap.width);
  if (rows > 0 && (top < 0 || left < 0 || top + rows > CellHeight || left + width > CellWidth)) {
    throw FontProblem{"character " + std::to_string(character) + " reaches outside its cell"};
  }
  GlyphDots dots{};
  for (int y = 0; y < rows; y++) {
    const unsigned char* line = slot->bitmap.buffer + y * slot->bitmap.pitch;
    for (int x = 0; x < width; x++) {
      if ((line[x / 8] >> (7 - x % 8)) & 1) {
        dots[static_cast<std::size_t>(top + y)] |= static_cast<std::uint16_t>(1 << (8 - left - x));
      }
    }
  }
  return dots;
}

// Checks the face's ninth dots against the card's rule: a copy of the eighth for C0h-DFh, blank
// for all others. The table stores eight dots, and the renderer adds the ninth by that rule.
void CheckNinthDots(const GlyphDots& dots, std::uint8_t character) {
  const bool repeats = character >= 0xC0 && character <= 0xDF;
  for (int line = 0; line < CellHeight; line++) {
    const unsigned eighth = (dots[static_cast<std::size_t>(line)] >> 1) & 1;
    const unsigned ninth = dots[static_cast<std::size_t>(line)] & 1;
    if (ninth != (repeats ? eighth : 0)) {
      throw FontProblem{"the ninth dot of character " + std::to_string(character) + ", line " +
                        std::to_string(line) + " is not what the VGA shows there"};
    }
  }
}

// The eight stored dots of each of the character's lines.
std::array<std::uint8_t, CellHeight> StoredLines(const GlyphDots& dots) {
  std::array<std::uint8_t, CellHeight> lines{};
  for (int line = 0; line < CellHeight; line++) {
    lines[static_cast<std::size_t>(line)] =
        static_cast<std::uint8_t>(dots[static_cast<std::size_t>(line)] >> (CellWidth - StoredDots));
  }
  return lines;
}

// The glyph of one code page 437 character; a character without a glyph of its own is an error,
// except for the blanks, which the face draws as its space.
std::array<std::uint8_t, CellHeight> CharacterLines(FT_Face face, std::uint8_t character) {
  const FT_ULong code = Pc::Cp437Glyphs[character];
  const FT_UInt glyph = FT_Get_Char_Index(face, code);
  if (glyph == 0) {
    throw FontProblem{"the face has no glyph for character " + std::to_string(character)};
  }
  CheckOutlineOnGrid(face, glyph, character);
  const GlyphDots dots = RasteriseInCell(face, glyph, character);
  CheckNinthDots(dots, character);
  return StoredLines(dots);
}

// The generated source: one row of sixteen bytes per character.
std::string GlyphTableSource(const std::string& fontName,
                             const std::array<std::array<std::uint8_t, CellHeight>, 256>& table) {
  std::ostringstream out;
  out << "// The VGA's glyphs, rasterised by zolglyphs from " << fontName
      << " at build time. Do not edit.\n"
      << "#include \"render/VgaFont.h\"\n\nnamespace Render {\n\n"
      << "const std::uint8_t VgaGlyphs[GlyphCount][GlyphLines] = {\n";
  char hex[8];
  for (int character = 0; character < 256; character++) {
    out << "    {";
    for (int line = 0; line < CellHeight; line++) {
      std::snprintf(hex, sizeof hex, "0x%02X",
                    table[static_cast<std::size_t>(character)][static_cast<std::size_t>(line)]);
      out << hex << (line + 1 < CellHeight ? ", " : "");
    }
    std::snprintf(hex, sizeof hex, "%02X", character);
    out << "},  // " << hex << "h\n";
  }
  out << "};\n\n}  // namespace Render\n";
  return out.str();
}

// The file name without its folders, for the generated file's note.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the face and builds the whole table.
std::array<std::array<std::uint8_t, CellHeight>, 256> BuildTable(const std::string& fontPath) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw FontProblem{"FreeType does not start"};
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    throw FontProblem{"cannot open the font"};
  }
  std::array<std::array<std::uint8_t, CellHeight>, 256> table{};
  try {
    CheckCellMetrics(face);
    if (FT_Set_Pixel_Sizes(face, 0, CellHeight) != 0) throw FontProblem{"no 16-pixel size"};
    for (int character = 0; character < 256; character++) {
      table[static_cast<std::size_t>(character)] =
          CharacterLines(face, static_cast<std::uint8_t>(character));
    }
  } catch (const FontProblem&) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    throw;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zolglyphs FONT.ttf OUTPUT.cpp\n");
    return 2;
  }
  const std::string fontPath = argv[1];
  const std::string outputPath = argv[2];
  std::string source;
  try {
    source = GlyphTableSource(BaseName(fontPath), BuildTable(fontPath));
  } catch (const FontProblem& problem) {
    std::fprintf(stderr, "zolglyphs: %s: %s\n", fontPath.c_str(), problem.Text.c_str());
    return 1;
  }
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) {
    std::fprintf(stderr, "zolglyphs: cannot write %s\n", outputPath.c_str());
    std::remove(outputPath.c_str());
    return 1;
  }
  return 0;
}
