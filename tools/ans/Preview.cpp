// Showing a decoded file on a terminal: its cells as UTF-8 lines with 24-bit colours, and a line
// of its SAUCE fields, for `ansconv show`.
#include "ans/Preview.h"

#include <algorithm>

#include "platform/Cp437.h"
#include "vga/Palette.h"

namespace Ans {

namespace {

// "R;G;B" of a colour, for SGR 38;2 and 48;2.
std::string RgbParameters(const Vga::Rgb& colour) {
  return std::to_string(colour.Red) + ";" + std::to_string(colour.Green) + ";" +
         std::to_string(colour.Blue);
}

// The SGR sequence that shows an attribute.
std::string AttributeSgr(std::uint8_t attribute, bool iceColours) {
  const bool bit7 = (attribute & 0x80) != 0;
  const int foreground = attribute & 0x0F;
  const int background = ((attribute >> 4) & 0x07) + (iceColours && bit7 ? 8 : 0);
  std::string sgr = "\x1b[0;38;2;" + RgbParameters(Vga::Palette[foreground]) + ";48;2;" +
                    RgbParameters(Vga::Palette[background]);
  if (bit7 && !iceColours) sgr += ";5";
  return sgr + "m";
}

// The UTF-8 form of one code page 437 byte's glyph.
std::string GlyphUtf8(std::uint8_t byte) {
  char buffer[3];
  const int length = Pc::EncodeGlyphUtf8(byte, buffer);
  return std::string(buffer, static_cast<std::size_t>(length));
}

// Code page 437 text (a SAUCE field) as UTF-8.
std::string TextUtf8(const std::string& text) {
  std::string utf8;
  for (char c : text) utf8 += GlyphUtf8(static_cast<std::uint8_t>(c));
  return utf8;
}

// The flags byte with what its bit 0 means.
std::string FlagsText(std::uint8_t flags) {
  return HexByte(flags) + ((flags & 0x01) != 0 ? " (iCE colour)" : " (blink)");
}

}  // namespace

std::string PreviewRow(const Canvas& canvas, int row, PreviewStyle style, bool iceColours) {
  std::string line;
  std::optional<std::uint8_t> shownAttribute;
  for (int column = 1; column <= canvas.Width(); column++) {
    const Cell cell = canvas.At(column, row);
    if (style == PreviewStyle::Coloured && shownAttribute != cell.Attribute) {
      line += AttributeSgr(cell.Attribute, iceColours);
      shownAttribute = cell.Attribute;
    }
    line += GlyphUtf8(cell.Character);
  }
  if (style == PreviewStyle::Coloured) line += "\x1b[0m";
  return line;
}

std::string DescribeSauce(const std::optional<SauceRecord>& sauce, int drawnRows) {
  const std::string drawn = "; the art draws " + std::to_string(drawnRows) + " rows";
  if (!sauce) return "sauce: none" + drawn;
  return "sauce: title \"" + TextUtf8(sauce->Title) + "\", author \"" + TextUtf8(sauce->Author) +
         "\", group \"" + TextUtf8(sauce->Group) + "\", date " +
         (sauce->Date.empty() ? std::string("none") : sauce->Date) + ", width " +
         std::to_string(sauce->Width) + ", lines " + std::to_string(sauce->Lines) + ", flags " +
         FlagsText(sauce->Flags) + drawn;
}

std::string Preview(const Artwork& art, PreviewStyle style) {
  const bool ice = art.Sauce && art.Sauce->IceColours();
  // The SAUCE record's lines pad the preview with blank rows, but no further than a canvas of
  // that width can hold: a record may claim 65535 lines of 65535 columns for a few bytes of art.
  const int sauceLines = art.Sauce ? static_cast<int>(art.Sauce->Lines) : 0;
  const int mostRows =
      static_cast<int>(MaxCells / static_cast<std::size_t>(std::max(1, art.Cells.Width())));
  const int rows = std::max(art.Cells.Rows(), std::min(sauceLines, mostRows));
  std::string text;
  for (int row = 1; row <= rows; row++) text += PreviewRow(art.Cells, row, style, ice) + "\n";
  text += DescribeSauce(art.Sauce, art.Cells.Rows()) + "\n";
  if (art.Sauce) {
    for (const std::string& comment : art.Sauce->Comments)
      text += "comment: " + TextUtf8(comment) + "\n";
  }
  return text;
}

}  // namespace Ans
