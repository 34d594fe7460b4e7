// The glyph table made at build time from the VGA face: a sample of characters against the
// VGA ROM's own rows, and the blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "render/VgaFont.h"

namespace {

using Lines = std::array<std::uint8_t, 16>;

// The stored lines of a character.
Lines GlyphOf(std::uint8_t character) {
  // Copies the table's row into a std::array, which compares by value; comparing the raw arrays
  // would compare addresses.
  Lines lines{};
  for (int line = 0; line < 16; line++) {
    lines[static_cast<std::size_t>(line)] = Render::VgaGlyphs[character][line];
  }
  return lines;
}

TEST(GlyphTable, HoldsTheRomsCharacters) {
  struct Case {
    std::uint8_t Character;
    Lines Expected;
  };
  const Case cases[] = {
      {'A', {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}},
      {'a', {0, 0, 0, 0, 0, 0x78, 0x0C, 0x7C, 0xCC, 0xCC, 0xCC, 0x76, 0, 0, 0, 0}},
      {0x01, {0, 0, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0, 0, 0, 0}},
      {0xC4, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0xCD, {0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0xDB,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF}},
      {0xDC, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0xB0,
       {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11,
        0x44}},
      {0xB2,
       {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD,
        0x77}},
      {0x00, {}},
      {0x20, {}},
      {0xFF, {}},
  };
  // The cast prints the character's code as a number, not as a raw byte.
  for (const Case& c : cases) EXPECT_EQ(GlyphOf(c.Character), c.Expected) << int{c.Character};
}

TEST(GlyphTable, EveryCharacterButTheBlanksHasDots) {
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int character = 0; character < 256; character++) {
    const bool blank = character == 0x00 || character == 0x20 || character == 0xFF;
    const Lines lines = GlyphOf(static_cast<std::uint8_t>(character));
    const bool any = std::any_of(lines.begin(), lines.end(), [](std::uint8_t l) { return l != 0; });
    // Checks both directions: a blank with a dot fails, and so does any other character whose 16
    // lines are all zero.
    EXPECT_EQ(any, !blank) << character;
  }
}

}  // namespace
