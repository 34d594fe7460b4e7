// The terminal's colours: how many it takes (picked from the environment), the PC's 16 text-mode
// colours, and the SGR parameters that show an attribute's colours at each depth.
#pragma once

#include <cstdint>

namespace Terminal {

enum class ColourDepth {
  Ansi16,      // the 16 ANSI colours (SGR 30-37, 90-97, 40-47), as the terminal's theme shows them
  Palette256,  // the fixed entries 16-255 of the 256-colour table
  TrueColour,  // 24-bit RGB
  Monochrome,  // no colours: bold for bright text, reverse video for light backgrounds
};

// The depth for the environment's TERM, COLORTERM and NO_COLOR (each may be null when unset) and
// the number of colours the terminal's terminfo entry names (-1 when it names none).
ColourDepth PickColourDepth(const char* term, const char* colorTerm, const char* noColor,
                            int terminfoColours);

// How a cell shows without colours.
struct MonochromeLook {
  bool Bold;
  bool Reverse;
};

// The monochrome form of a cell's colours (foreground 0-15, background 0-7); a blank cell shows
// only its background.
MonochromeLook MonochromeOf(int foreground, int background, bool blank);

// The PC's 16 text-mode colours as 0xRRGGBB, in attribute order (blue, green, red, intensity).
extern const std::uint32_t VgaColours[16];

// The entry 16-255 of the 256-colour table nearest to an RGB colour (entries 0-15 follow the
// user's theme and are never chosen).
int NearestPaletteEntry(std::uint32_t rgb);

// The ANSI colour number (0-7, red first) of an attribute colour (0-7, blue first).
int AnsiColourOf(int attributeColour);

// The SGR parameters (without ESC [ and m) that set a colour: foreground 0-15 or background 0-7.
struct SgrParameters {
  char Text[20];
  int Length;
};

// The parameters for an attribute's foreground colour (0-15) at the depth.
SgrParameters ForegroundParameters(ColourDepth depth, int colour);
// The parameters for an attribute's background colour (0-7) at the depth.
SgrParameters BackgroundParameters(ColourDepth depth, int colour);

}  // namespace Terminal
