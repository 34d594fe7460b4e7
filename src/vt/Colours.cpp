// The terminal's colour depth, and the VGA's colours in SGR form at every depth.
#include "vt/Colours.h"

#include <cstdio>
#include <cstring>

namespace Terminal {

namespace {

// The six levels of each primary in the 256-colour table's colour cube (entries 16-231).
constexpr int CubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// A terminfo entry with this many colours or more takes 24-bit colours directly.
constexpr int DirectColours = 1 << 24;
// From this luminance (of 255) on a background counts as light.
constexpr int LightLuminance = 110;

// The luminance of a PC colour, 0-255, weighted as the eye sees red, green and blue.
int Luminance(int colour) {
  const Vga::Rgb& rgb = Vga::Palette[colour];
  return (299 * rgb.Red + 587 * rgb.Green + 114 * rgb.Blue) / 1000;
}

// True when the text is set and not empty.
bool IsSet(const char* text) {
  return text != nullptr && text[0] != '\0';
}

// True when COLORTERM says the terminal takes 24-bit colours.
bool SaysTrueColour(const char* colorTerm) {
  return IsSet(colorTerm) &&
         (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
}

// True for the Linux console's names (linux, linux-16color, ...).
bool NamesLinuxConsole(const char* term) {
  return IsSet(term) && std::strncmp(term, "linux", 5) == 0 && (term[5] == '\0' || term[5] == '-');
}

// True for st's names (st, st-256color, st-meta, ...).
bool NamesSt(const char* term) {
  return IsSet(term) && term[0] == 's' && term[1] == 't' && (term[2] == '\0' || term[2] == '-');
}

// The red, green and blue of an entry 16-255 of the 256-colour table.
void PaletteEntryRgb(int entry, int& red, int& green, int& blue) {
  if (entry < 232) {
    const int cube = entry - 16;
    red = CubeLevels[cube / 36];
    green = CubeLevels[(cube / 6) % 6];
    blue = CubeLevels[cube % 6];
  } else {
    red = green = blue = 8 + 10 * (entry - 232);
  }
}

// Writes formatted parameters into the result.
template <typename... Values>
SgrParameters Format(const char* format, Values... values) {
  SgrParameters parameters{};
  const int length = std::snprintf(parameters.Text, sizeof parameters.Text, format, values...);
  parameters.Length = length < 0 ? 0 : length;
  return parameters;
}

// The parameters that set a colour at the depth: 24-bit and 256-colour forms after their
// introducer (38 for the foreground, 48 for the background), else the ANSI colour's own number.
SgrParameters ColourParameters(ColourDepth depth, const Vga::Rgb& colour, int introducer,
                               int ansi) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return Format("%d;2;%d;%d;%d", introducer, colour.Red, colour.Green, colour.Blue);
    case ColourDepth::Palette256:
      return Format("%d;5;%d", introducer, NearestPaletteEntry(colour));
    case ColourDepth::Ansi16:
    case ColourDepth::Monochrome:
      break;
  }
  return Format("%d", ansi);
}

}  // namespace

ColourDepth PickColourDepth(const ColourFacts& facts, DirectColourAnswer answer) {
  if (facts.Chosen) return *facts.Chosen;
  // A terminal described without colours has none, whatever else the environment says.
  if (facts.TerminfoColours < 8) return ColourDepth::Monochrome;
  if (IsSet(facts.NoColor) || NamesLinuxConsole(facts.Term)) return ColourDepth::Ansi16;
  if (facts.InsideScreen || answer == DirectColourAnswer::Screen) return ColourDepth::Palette256;
  const bool saysDirect = answer == DirectColourAnswer::Yes ||
                          answer == DirectColourAnswer::Quantised ||
                          (answer == DirectColourAnswer::ReportsPalette && NamesSt(facts.Term));
  if (saysDirect || SaysTrueColour(facts.ColorTerm) || facts.TerminfoDirect ||
      facts.TerminfoColours >= DirectColours) {
    return ColourDepth::TrueColour;
  }
  if (answer == DirectColourAnswer::Palette || facts.TerminfoColours >= 256 ||
      (IsSet(facts.Term) && std::strstr(facts.Term, "256color") != nullptr)) {
    return ColourDepth::Palette256;
  }
  return ColourDepth::Ansi16;
}

bool SetsVgaPalette(const ColourFacts& facts, DirectColourAnswer answer, bool paletteReported) {
  if (!paletteReported || facts.Chosen) return false;
  const ColourDepth depth = PickColourDepth(facts, answer);
  if (depth == ColourDepth::Ansi16) return !IsSet(facts.NoColor) && !NamesLinuxConsole(facts.Term);
  return depth == ColourDepth::TrueColour && answer == DirectColourAnswer::Quantised;
}

bool WorthAskingForDirectColour(const ColourFacts& facts) {
  return PickColourDepth(facts, DirectColourAnswer::Yes) !=
         PickColourDepth(facts, DirectColourAnswer::No);
}

std::optional<ColourDepth> ParseColourDepth(const char* text) {
  if (text == nullptr) return std::nullopt;
  struct Name {
    const char* Text;
    ColourDepth Depth;
  };
  static constexpr Name Names[] = {{"24bit", ColourDepth::TrueColour},
                                   {"256", ColourDepth::Palette256},
                                   {"16", ColourDepth::Ansi16},
                                   {"mono", ColourDepth::Monochrome}};
  for (const Name& name : Names) {
    if (std::strcmp(text, name.Text) == 0) return name.Depth;
  }
  return std::nullopt;
}

MonochromeLook MonochromeOf(int foreground, int background, bool blank) {
  const bool lightBackground = Luminance(background & 7) >= LightLuminance;
  if (blank) return MonochromeLook{false, lightBackground};
  // Dark text on a light ground becomes reverse video; bright text on a dark one becomes bold.
  if (lightBackground && Luminance(foreground & 15) <= Luminance(background & 7)) {
    return MonochromeLook{false, true};
  }
  return MonochromeLook{foreground >= 9, false};
}

int NearestPaletteEntry(const Vga::Rgb& colour) {
  const int red = colour.Red;
  const int green = colour.Green;
  const int blue = colour.Blue;
  int best = 16;
  long bestDistance = -1;
  for (int entry = 16; entry < 256; entry++) {
    int r = 0, g = 0, b = 0;
    PaletteEntryRgb(entry, r, g, b);
    const long distance = static_cast<long>(r - red) * (r - red) +
                          static_cast<long>(g - green) * (g - green) +
                          static_cast<long>(b - blue) * (b - blue);
    if (bestDistance < 0 || distance < bestDistance) {
      best = entry;
      bestDistance = distance;
    }
  }
  return best;
}

int AnsiColourOf(int attributeColour) {
  return ((attributeColour & 1) << 2) | (attributeColour & 2) | ((attributeColour & 4) >> 2);
}

SgrParameters ForegroundParameters(ColourDepth depth, int colour) {
  const int base = (colour & 8) != 0 ? 90 : 30;  // the bright colours without bold
  return ColourParameters(depth, Vga::Palette[colour & 15], 38, base + AnsiColourOf(colour & 7));
}

SgrParameters BackgroundParameters(ColourDepth depth, int colour) {
  return ColourParameters(depth, Vga::Palette[colour & 7], 48, 40 + AnsiColourOf(colour & 7));
}

}  // namespace Terminal
