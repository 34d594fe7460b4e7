// The colour depth the environment asks for, and the 256-colour entries the PC's colours become.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/Colours.h"

namespace {

using Terminal::ColourDepth;

// Checks how the environment's settings become a colour depth, and what the PC's sixteen colours
// turn into at a given depth. One table settles the depth from TERM, COLORTERM, NO_COLOR and the
// terminfo colour count. The later tests take a depth as given and check bold and reverse without
// colours, the nearest palette entries and the SGR parameter text. Inputs are passed as arguments,
// so no test here sets an environment variable.
TEST(ColourDepth, FollowsTerminfoTermColortermAndNoColor) {
  struct Case {
    const char* Term;
    const char* ColorTerm;
    const char* NoColor;
    int TerminfoColours;  // -1: the entry names no colours
    ColourDepth Expected;
  };
  // The rows fix an order of precedence. A count of -1 or 2 gives Monochrome, whatever COLORTERM
  // or NO_COLOR say. Next, a non-empty NO_COLOR holds the depth at Ansi16, even for 16777216
  // colours. Then truecolor or 24bit gives TrueColour though the entry says 8, while a value such
  // as yes changes nothing. 88 colours fall back to Ansi16.
  const Case table[] = {
      {"xterm", nullptr, nullptr, 8, ColourDepth::Ansi16},
      {"linux", nullptr, nullptr, 8, ColourDepth::Ansi16},
      {"screen", nullptr, nullptr, 8, ColourDepth::Ansi16},
      {nullptr, nullptr, nullptr, 8, ColourDepth::Ansi16},  // no TERM: the xterm fallback
      {"vt220", nullptr, nullptr, -1, ColourDepth::Monochrome},
      {"dumb", nullptr, nullptr, -1, ColourDepth::Monochrome},
      {"xterm-mono", "truecolor", nullptr, -1, ColourDepth::Monochrome},  // TERM says none
      {"some-terminal", nullptr, nullptr, 2, ColourDepth::Monochrome},
      {"xterm-256color", nullptr, nullptr, 256, ColourDepth::Palette256},
      {"screen-256color", "", nullptr, 256, ColourDepth::Palette256},
      {"tmux-256color", "yes", nullptr, 256, ColourDepth::Palette256},
      {"rxvt-unicode-256color", nullptr, nullptr, 256, ColourDepth::Palette256},
      {"xterm-88color", nullptr, nullptr, 88, ColourDepth::Ansi16},
      {"wide-entry", nullptr, nullptr, 256, ColourDepth::Palette256},    // by the entry alone
      {"xterm-256color", nullptr, nullptr, 8, ColourDepth::Palette256},  // by the name alone
      {"xterm-direct", nullptr, nullptr, 16777216, ColourDepth::TrueColour},
      {"xterm-256color", "truecolor", nullptr, 256, ColourDepth::TrueColour},
      {"xterm", "24bit", nullptr, 8, ColourDepth::TrueColour},
      {"xterm-kitty", "truecolor", nullptr, 256, ColourDepth::TrueColour},
      {nullptr, "truecolor", nullptr, 8, ColourDepth::TrueColour},
      {"xterm-256color", "truecolor", "1", 256, ColourDepth::Ansi16},
      {"xterm-256color", nullptr, "yes", 256, ColourDepth::Ansi16},
      {"xterm-direct", nullptr, "1", 16777216, ColourDepth::Ansi16},
      {"vt220", nullptr, "1", -1, ColourDepth::Monochrome},
      {"xterm-256color", "truecolor", "", 256, ColourDepth::TrueColour},  // empty NO_COLOR is unset
  };
  for (const Case& row : table) {
    // nullptr stands for an unset variable; a std::string must not be built from it, so the trace
    // puts a label in its place.
    SCOPED_TRACE(std::string(row.Term ? row.Term : "(no TERM)") + " / " +
                 (row.ColorTerm ? row.ColorTerm : "(no COLORTERM)") + " / " +
                 (row.NoColor ? row.NoColor : "(no NO_COLOR)") + " / " +
                 std::to_string(row.TerminfoColours));
    EXPECT_EQ(Terminal::PickColourDepth(row.Term, row.ColorTerm, row.NoColor, row.TerminfoColours),
              row.Expected);
  }
}

TEST(ColourDepth, WithoutColoursBrightTextIsBoldAndLightGroundsReverse) {
  struct Case {
    int Foreground, Background;
    bool Blank, Bold, Reverse;
    const char* Name;
  };
  // For a blank cell the background alone decides: {15, 1} is not bold although 15 is bright.
  // Light grey and cyan grounds reverse, blue and brown do not.
  const Case table[] = {
      {7, 0, false, false, false, "light grey on black: plain"},
      {15, 0, false, true, false, "white on black: bold"},
      {14, 1, false, true, false, "yellow on blue: bold"},
      {8, 0, false, false, false, "dark grey: no bold"},
      {3, 1, false, false, false, "cyan on blue: plain"},
      {0, 7, false, false, true, "black on light grey: reverse"},
      {1, 3, false, false, true, "blue on cyan: reverse"},
      {15, 7, false, true, false, "white on light grey: the text is the lighter"},
      {7, 7, true, false, true, "a blank light grey cell: reverse"},
      {0, 3, true, false, true, "a blank cyan cell: reverse"},
      {15, 1, true, false, false, "a blank blue cell: plain"},
      {15, 6, true, false, false, "a blank brown cell: plain"},
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.Name);
    const Terminal::MonochromeLook look =
        Terminal::MonochromeOf(row.Foreground, row.Background, row.Blank);
    EXPECT_EQ(look.Bold, row.Bold);
    EXPECT_EQ(look.Reverse, row.Reverse);
  }
}

// Cube entries are 16 + 36r + 6g + b, with level indexes 0 to 5. Brown (170, 85, 0) is nearest to
// AF 5F 00, so 16 + 36*3 + 6*1 = 130. Light grey (170) is 5 away from AF but 2 away from the grey
// 168, so 232 + 16 = 248.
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
  // Copies by Length, so the text needs no terminating zero, and the result outlives the temporary
  // parameters it came from.
  return std::string(parameters.Text, static_cast<std::size_t>(parameters.Length));
}

// The PC keeps blue in bit 0 and red in bit 2, SGR the other way round: blue 1 becomes 34 and red
// 4 becomes 31. Bright colours add 60, so 9 is 94.
TEST(ColourDepth, SixteenColoursPutRedFirstAndBrightWithoutBold) {
  const char* foregrounds[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                                 "90", "94", "92", "96", "91", "95", "93", "97"};
  const char* backgrounds[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
  for (int colour = 0; colour < 16; colour++) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::Ansi16, colour)),
              foregrounds[colour]);
    // The PC's background has three bits beside the blink bit, so there are eight entries and a
    // higher index would run past the array.
    if (colour < 8) {
      EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::Ansi16, colour)),
                backgrounds[colour]);
    }
  }
}

// 38 sets the foreground and 48 the background; 2 introduces red, green and blue values, 5 a
// palette entry. The entries 248 and 124 agree with the nearest ones expected above.
TEST(ColourDepth, OtherDepthsNameTheColourItself) {
  EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::TrueColour, 6)), "38;2;170;85;0");
  EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::TrueColour, 1)), "48;2;0;0;170");
  EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::Palette256, 7)), "38;5;248");
  EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::Palette256, 4)), "48;5;124");
}

}  // namespace
