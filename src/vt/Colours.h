// The terminal's colours: how many it takes (picked from the environment), and the SGR parameters
// that show an attribute's colours (the VGA's, vga/Palette.h) at each depth.
#pragma once

#include <cstdint>
#include <optional>

#include "vga/Palette.h"

namespace Terminal {

enum class ColourDepth {
  Ansi16,      // the 16 ANSI colours (SGR 30-37, 90-97, 40-47), as the terminal's theme shows them
  Palette256,  // the fixed entries 16-255 of the 256-colour table
  TrueColour,  // 24-bit RGB
  Monochrome,  // no colours: bold for bright text, reverse video for light backgrounds
};

// What the depth is chosen by.
struct ColourFacts {
  const char* Term = nullptr;         // TERM; each of these may be null when unset
  const char* ColorTerm = nullptr;    // COLORTERM
  const char* NoColor = nullptr;      // NO_COLOR
  int TerminfoColours = -1;           // the colours the terminfo entry names; -1 when it names none
  bool TerminfoDirect = false;        // the entry's RGB or Tc flag: it takes 24-bit colours
  bool InsideScreen = false;          // inside GNU screen (STY set, or TERM one of screen's,
                                      // outside tmux)
  std::optional<ColourDepth> Chosen;  // the user's choice (--colours, ZOL_COLOURS)
};

// What the terminal said when asked whether it takes 24-bit colours.
enum class DirectColourAnswer {
  NotAsked,
  No,              // it answered only the device attributes, or nothing in time
  ReportsPalette,  // no more than that, but it reported its palette (later versions of st)
  Palette,         // it named itself as a terminal that takes the 256-colour table (PuTTY)
  Screen,          // GNU screen named itself: the 256-colour table, whatever the terminal outside
  Quantised,       // it takes 24-bit colours but shows near colours of its own (mlterm)
  Yes,             // it showed it takes a 24-bit colour, or named itself as one that does
};

// The depth: the user's choice over everything; then no colours for an entry without them, the
// 16 for NO_COLOR and for the Linux console (whose palette is the VGA's); then inside GNU screen
// (STY set, TERM one of screen's, or screen's own answer) the 256-colour table, which screen maps
// to what the terminal outside shows, whatever TERM says; then 24-bit where the terminal said so
// (or is st, which reports its palette only in versions that take them), COLORTERM says
// truecolor or 24bit, or the entry has RGB, Tc or 2^24 colours; then the 256-colour table where
// the terminal named itself as taking it, the entry has 256 or TERM names it; else the 16 ANSI
// colours. Inside screen, COLORTERM and the answers that come past screen describe the terminal
// outside it, not screen, which shows 24-bit colours as grey, white or black.
ColourDepth PickColourDepth(const ColourFacts& facts, DirectColourAnswer answer);

// Whether to show the 16 ANSI colours with the VGA's put in the terminal's palette for the run:
// where the terminal reported its sixteen colours (and so can have them given back), the depth
// picked is those 16 (or 24-bit colours it would show only near), and the user chose none.
bool SetsVgaPalette(const ColourFacts& facts, DirectColourAnswer answer, bool paletteReported);

// True when asking the terminal could change the depth: nothing else settles it.
bool WorthAskingForDirectColour(const ColourFacts& facts);

// The depth a user names: "24bit", "256", "16" or "mono"; nothing for any other text.
std::optional<ColourDepth> ParseColourDepth(const char* text);

// How a cell shows without colours.
struct MonochromeLook {
  bool Bold;
  bool Reverse;
};

// The monochrome form of a cell's colours (foreground 0-15, background 0-7); a blank cell shows
// only its background.
MonochromeLook MonochromeOf(int foreground, int background, bool blank);

// The entry 16-255 of the 256-colour table nearest to an RGB colour (entries 0-15 follow the
// user's theme and are never chosen).
int NearestPaletteEntry(const Vga::Rgb& colour);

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
