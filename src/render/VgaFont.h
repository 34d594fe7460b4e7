// The VGA's 9x16 character generator: the 8 stored dots of each of the 16 scan lines of the 256
// characters, and the ninth dot the card adds to every line.
#pragma once

#include <cstdint>

namespace Render {

constexpr int GlyphLines = 16;   // scan lines of a character cell
constexpr int StoredDots = 8;    // dots a line stores in the font
constexpr int CellDots = 9;      // dots a line shows in the 720-dot text modes
constexpr int GlyphCount = 256;  // code page 437

// Each character's scan lines, top first; bit 7 is the leftmost dot. Generated at build time
// from the IBM VGA 9x16 face.
extern const std::uint8_t VgaGlyphs[GlyphCount][GlyphLines];

// Whether the card repeats the eighth dot into the ninth for a character: only for C0h-DFh, the
// line-drawing block, so that horizontal lines and blocks join; every other character shows its
// background in the ninth dot.
constexpr bool RepeatsEighthDot(std::uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

// The nine dots of one scan line of a character as the card shows them; bit 8 is the leftmost.
inline std::uint16_t LineDots(std::uint8_t character, int line) {
  const std::uint16_t stored = VgaGlyphs[character][line];
  const std::uint16_t ninth = RepeatsEighthDot(character) ? (stored & 1) : 0;
  return static_cast<std::uint16_t>((stored << 1) | ninth);
}

}  // namespace Render
