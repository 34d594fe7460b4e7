// The display's character set (code page 437) as Unicode, for anything that shows cells as text.
#pragma once

#include <cstdint>

namespace Pc {

// The glyph of every byte as a Unicode code point (all within the Basic Multilingual Plane).
extern const std::uint16_t Cp437Glyphs[256];

// Writes the UTF-8 form of the byte's glyph to out (room for 3 bytes) and returns its length.
int EncodeGlyphUtf8(std::uint8_t byte, char* out);

}  // namespace Pc
