// The colour depth the environment asks for, and the 256-colour entries the PC's colours become.
#include <gtest/gtest.h>

#include "host/TerminalColours.h"

namespace {

using Terminal::ColourDepth;

TEST(ColourDepth, FollowsTermColortermAndNoColor) {
  struct Case {
    const char* Term;
    const char* ColorTerm;
    const char* NoColor;
    ColourDepth Expected;
  };
  const Case table[] = {
      {"xterm", nullptr, nullptr, ColourDepth::Ansi16},
      {"linux", nullptr, nullptr, ColourDepth::Ansi16},
      {"screen", nullptr, nullptr, ColourDepth::Ansi16},
      {"dumb", nullptr, nullptr, ColourDepth::Ansi16},
      {nullptr, nullptr, nullptr, ColourDepth::Ansi16},
      {"xterm-256color", nullptr, nullptr, ColourDepth::Palette256},
      {"screen-256color", "", nullptr, ColourDepth::Palette256},
      {"tmux-256color", "yes", nullptr, ColourDepth::Palette256},
      {"xterm-256color", "truecolor", nullptr, ColourDepth::TrueColour},
      {"xterm", "24bit", nullptr, ColourDepth::TrueColour},
      {"xterm-kitty", "truecolor", nullptr, ColourDepth::TrueColour},
      {nullptr, "truecolor", nullptr, ColourDepth::TrueColour},
      {"xterm-256color", "truecolor", "1", ColourDepth::Ansi16},
      {"xterm-256color", nullptr, "yes", ColourDepth::Ansi16},
      {"xterm-256color", "truecolor", "", ColourDepth::TrueColour},  // empty NO_COLOR is unset
  };
  for (const Case& row : table) {
    SCOPED_TRACE(std::string(row.Term ? row.Term : "(no TERM)") + " / " +
                 (row.ColorTerm ? row.ColorTerm : "(no COLORTERM)") + " / " +
                 (row.NoColor ? row.NoColor : "(no NO_COLOR)"));
    EXPECT_EQ(Terminal::PickColourDepth(row.Term, row.ColorTerm, row.NoColor), row.Expected);
  }
}

TEST(ColourDepth, PaletteEntriesOfThePcColoursAreTheNearestFixedOnes) {
  // Worked out by hand from the cube levels 00 5F 87 AF D7 FF and the grey ramp 08 + 10n.
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; colour++) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(Terminal::NearestPaletteEntry(Terminal::VgaColours[colour]), expected[colour]);
  }
}

}  // namespace

namespace {

// The SGR parameters as text.
std::string Text(const Terminal::SgrParameters& parameters) {
  return std::string(parameters.Text, static_cast<std::size_t>(parameters.Length));
}

TEST(ColourDepth, SixteenColoursPutRedFirstAndBrightWithoutBold) {
  const char* foregrounds[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                                 "90", "94", "92", "96", "91", "95", "93", "97"};
  const char* backgrounds[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
  for (int colour = 0; colour < 16; colour++) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::Ansi16, colour)),
              foregrounds[colour]);
    if (colour < 8) {
      EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::Ansi16, colour)),
                backgrounds[colour]);
    }
  }
}

TEST(ColourDepth, OtherDepthsNameTheColourItself) {
  EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::TrueColour, 6)), "38;2;170;85;0");
  EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::TrueColour, 1)), "48;2;0;0;170");
  EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::Palette256, 7)), "38;5;248");
  EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::Palette256, 4)), "48;5;124");
}

}  // namespace
