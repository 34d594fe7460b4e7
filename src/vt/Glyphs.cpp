// The glyph sets of the terminal host that need nothing of the system: UTF-8 from the display's
// table, the ASCII stand-ins, and the terminal's line-drawing set.
#include "vt/Glyphs.h"

#include <cstring>

#include "platform/Cp437.h"

namespace Terminal {

namespace {

// The closest ASCII character to every code page 437 glyph, byte by byte: faces and suits,
// arrows, accented letters without their accents, shades and blocks as . : # and #, the box
// drawing lines as | - = and +, Greek and mathematical signs as the Latin letter or sign nearest.
constexpr char AsciiStandIns[257] =
    " oo****.#o#oodd*><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

// The code page 437 glyphs the VT100's line-drawing set has, by its names for them (terminfo's
// acsc pairs map those to the terminal's own characters): the lines, single and double (the
// set has only single ones), the checkerboard, the bullet, the degree and plus-minus signs, the
// comparisons, pi, the pound sign, the diamond and the arrows.
struct LineDrawingName {
  std::uint8_t Byte;
  char Name;
};

constexpr LineDrawingName LineDrawingNames[] = {
    {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'},
    {0xD6, 'l'}, {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'}, {0xC0, 'm'}, {0xC8, 'm'},
    {0xD4, 'm'}, {0xD3, 'm'}, {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'}, {0xC3, 't'},
    {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'}, {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'},
    {0xD0, 'v'}, {0xC5, 'n'}, {0xCE, 'n'}, {0xD8, 'n'}, {0xD7, 'n'}, {0xB1, 'a'}, {0xB0, 'h'},
    {0xDB, '0'}, {0xFA, '~'}, {0xF9, '~'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'},
    {0xE3, '{'}, {0x9C, '}'}, {0x04, '`'}, {0x18, '-'}, {0x19, '.'}, {0x1B, ','}, {0x1A, '+'},
};

}  // namespace

char AsciiStandIn(std::uint8_t byte) {
  return AsciiStandIns[byte];
}

// Looks the byte's VT100 name up, then the terminal's character for that name.
bool LineDrawingGlyph(std::uint8_t byte, const LineDrawingSet& lines, Glyph& glyph) {
  if (lines.Pairs.empty() || lines.On.empty() || lines.Off.empty()) return false;
  char name = 0;
  for (const LineDrawingName& entry : LineDrawingNames) {
    if (entry.Byte == byte) name = entry.Name;
  }
  if (name == 0) return false;
  for (std::size_t at = 0; at + 1 < lines.Pairs.size(); at += 2) {
    if (lines.Pairs[at] != name) continue;
    const char shown = lines.Pairs[at + 1];
    const std::size_t length = lines.On.size() + 1 + lines.Off.size();
    if (length > static_cast<std::size_t>(Glyph::Capacity)) return false;
    std::memcpy(glyph.Bytes, lines.On.data(), lines.On.size());
    glyph.Bytes[lines.On.size()] = shown;
    std::memcpy(glyph.Bytes + lines.On.size() + 1, lines.Off.data(), lines.Off.size());
    glyph.Length = static_cast<std::uint8_t>(length);
    glyph.LineDrawing = true;
    return true;
  }
  return false;
}

GlyphSet Utf8Glyphs() {
  GlyphSet set;
  for (int byte = 0; byte < 256; byte++) {
    Glyph& glyph = set.Glyphs[byte];
    glyph.Length = static_cast<std::uint8_t>(
        Pc::EncodeGlyphUtf8(static_cast<std::uint8_t>(byte), glyph.Bytes));
  }
  return set;
}

}  // namespace Terminal
