// The colour depth the environment asks for, and the 256-colour entries the PC's colours become.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vt/Colours.h"

namespace {

using Terminal::ColourDepth;

// Each row feeds the same facts to PickColourDepth, together with an answer, and to
// WorthAskingForDirectColour without one. The rows pin down which source wins when several
// disagree.
TEST(ColourDepth, FollowsTheChoiceTheAnswerTerminfoTermColortermAndNoColor) {
  constexpr auto Asked = Terminal::DirectColourAnswer::No;       // asked, no 24-bit answer
  constexpr auto Said = Terminal::DirectColourAnswer::Yes;       // asked, it keeps 24-bit colours
  constexpr auto Putty = Terminal::DirectColourAnswer::Palette;  // asked, PuTTY answered
  constexpr auto None = Terminal::DirectColourAnswer::NotAsked;
  // In this table a palette report raises the depth only for the name st, alone or followed by a
  // dash: st-256color gets 24-bit colours, while stterm-256color stays at the 256-colour table.
  constexpr auto Reports = Terminal::DirectColourAnswer::ReportsPalette;
  constexpr auto Screen = Terminal::DirectColourAnswer::Screen;
  constexpr auto Quantised = Terminal::DirectColourAnswer::Quantised;  // mlterm
  constexpr auto Direct = ColourDepth::TrueColour;
  constexpr auto Table = ColourDepth::Palette256;
  constexpr auto Ansi = ColourDepth::Ansi16;
  constexpr auto Mono = ColourDepth::Monochrome;
  struct Case {
    const char* Term;
    // The values truecolor and 24bit ask for 24-bit colours; an empty value and "yes" change
    // nothing.
    const char* ColorTerm;
    // With "1" or "yes" a colour terminal is held to 16 colours, even against COLORTERM. It adds
    // no colours to an entry that has none: vt220 stays monochrome.
    const char* NoColor;
    int TerminfoColours;  // -1: the entry names no colours
    bool TerminfoDirect;  // RGB or Tc
    // Empty when the user chose nothing, which leaves the decision to the environment and the
    // answer.
    std::optional<ColourDepth> Chosen;
    Terminal::DirectColourAnswer Answer;
    ColourDepth Expected;
    bool WorthAsking;  // whether the answer could change it
  };
  // The order the rows bear out: the user's choice, then an entry without enough colours, then the
  // Linux console, then NO_COLOR, then a direct-colour entry or COLORTERM, then the answer, and
  // last the 256 colours promised by the entry or the name. For example xterm-256color with
  // truecolor and NO_COLOR set to 1 gives 16 colours, because NO_COLOR comes before COLORTERM.
  const Case table[] = {
      {"xterm", nullptr, nullptr, 8, false, {}, Asked, Ansi, true},
      {"xterm", nullptr, nullptr, 8, false, {}, Said, Direct, true},  // xterm's own default TERM
      {"mlterm", nullptr, nullptr, 8, false, {}, Said, Direct, true},
      {"xterm", nullptr, nullptr, 8, false, {}, Putty, Table, true},  // PuTTY's own default TERM
      {"putty", nullptr, nullptr, 8, false, {}, Putty, Table, true},
      {"xterm-256color", nullptr, nullptr, 256, false, {}, Putty, Table, true},
      {"xterm", "truecolor", nullptr, 8, false, {}, Putty, Direct, false},
      {"xterm", nullptr, "1", 8, false, {}, Putty, Ansi, false},
      {"xterm-256color", nullptr, nullptr, 256, false, {}, Asked, Table, true},
      {"xterm-256color", nullptr, nullptr, 256, false, {}, Said, Direct, true},  // over ssh
      {"xterm-256color", nullptr, nullptr, 256, false, {}, None, Table, true},
      {"screen", nullptr, nullptr, 8, false, {}, Asked, Ansi, true},    // tmux's default TERM
      {"screen", nullptr, nullptr, 8, false, {}, Screen, Table, true},  // screen named itself
      {"xterm-256color", nullptr, nullptr, 256, false, {}, Screen, Table, true},
      // st reports its palette only in versions long after it took 24-bit colours; others that
      // report it say nothing more by that.
      {"st-256color", nullptr, nullptr, 256, false, {}, Reports, Direct, true},
      {"st", nullptr, nullptr, 8, false, {}, Reports, Direct, true},
      {"st-256color", nullptr, nullptr, 256, false, {}, Asked, Table, true},
      {"stterm-256color", nullptr, nullptr, 256, false, {}, Reports, Table, true},
      {"xterm", nullptr, nullptr, 8, false, {}, Reports, Ansi, true},
      {"mlterm", nullptr, nullptr, 8, false, {}, Quantised, Direct, true},
      {nullptr, nullptr, nullptr, 8, false, {}, Asked, Ansi, true},  // no TERM: the xterm fallback
      // The Linux console's palette is the VGA's: its 16 colours, whatever else is said.
      {"linux", nullptr, nullptr, 8, false, {}, Said, Ansi, false},
      {"linux", "truecolor", nullptr, 8, false, {}, None, Ansi, false},
      {"linux-16color", nullptr, nullptr, 16, false, {}, None, Ansi, false},
      {"linuxish", nullptr, nullptr, 8, false, {}, Said, Direct, true},
      {"vt220", nullptr, nullptr, -1, false, {}, Said, Mono, false},
      {"dumb", nullptr, nullptr, -1, false, {}, None, Mono, false},
      {"xterm-mono", "truecolor", nullptr, -1, false, {}, None, Mono, false},  // TERM says none
      {"some-terminal", nullptr, nullptr, 2, false, {}, None, Mono, false},
      {"screen-256color", "", nullptr, 256, false, {}, Asked, Table, true},
      {"tmux-256color", "yes", nullptr, 256, false, {}, Asked, Table, true},
      {"xterm-88color", nullptr, nullptr, 88, false, {}, Asked, Ansi, true},
      {"wide-entry", nullptr, nullptr, 256, false, {}, Asked, Table, true},    // by the entry alone
      {"xterm-256color", nullptr, nullptr, 8, false, {}, Asked, Table, true},  // by the name alone
      {"xterm-direct", nullptr, nullptr, 16777216, true, {}, None, Direct, false},
      {"some-direct", nullptr, nullptr, 256, true, {}, None, Direct, false},  // RGB or Tc alone
      {"xterm-256color", "truecolor", nullptr, 256, false, {}, None, Direct, false},
      {"xterm", "24bit", nullptr, 8, false, {}, None, Direct, false},
      {nullptr, "truecolor", nullptr, 8, false, {}, None, Direct, false},
      {"xterm-256color", "truecolor", "1", 256, false, {}, None, Ansi, false},
      {"xterm-256color", nullptr, "yes", 256, false, {}, Said, Ansi, false},
      {"xterm-direct", nullptr, "1", 16777216, true, {}, None, Ansi, false},
      {"vt220", nullptr, "1", -1, false, {}, None, Mono, false},
      {"xterm-256color", "truecolor", "", 256, false, {}, None, Direct, false},  // empty: unset
      // The user's choice wins over everything and leaves nothing to ask.
      {"xterm", nullptr, nullptr, 8, false, Direct, None, Direct, false},
      {"xterm-256color", "truecolor", nullptr, 256, false, Table, Said, Table, false},
      {"xterm-direct", nullptr, "1", 16777216, true, Direct, None, Direct, false},
      {"linux", nullptr, nullptr, 8, false, Direct, None, Direct, false},
      {"vt220", nullptr, nullptr, -1, false, Ansi, None, Ansi, false},
      {"xterm-256color", nullptr, nullptr, 256, false, Mono, Said, Mono, false},
  };
  for (const Case& row : table) {
    // Built anew for each row, so no fact leaks from one case into the next. InsideScreen is left
    // at its default here and has a test of its own below.
    Terminal::ColourFacts facts;
    facts.Term = row.Term;
    facts.ColorTerm = row.ColorTerm;
    facts.NoColor = row.NoColor;
    facts.TerminfoColours = row.TerminfoColours;
    facts.TerminfoDirect = row.TerminfoDirect;
    facts.Chosen = row.Chosen;
    // Null pointers are replaced by words because appending a null char pointer to a std::string
    // is undefined behaviour.
    SCOPED_TRACE(std::string(row.Term ? row.Term : "(no TERM)") + " / " +
                 (row.ColorTerm ? row.ColorTerm : "(no COLORTERM)") + " / " +
                 (row.NoColor ? row.NoColor : "(no NO_COLOR)") + " / " +
                 std::to_string(row.TerminfoColours) + (row.TerminfoDirect ? " RGB" : "") +
                 (row.Chosen ? " chosen" : "") + " / answer " +
                 std::to_string(static_cast<int>(row.Answer)));
    EXPECT_EQ(Terminal::PickColourDepth(facts, row.Answer), row.Expected);
    // This call does not see the answer, as it decides whether to ask at all. Rows with the same
    // facts must therefore expect the same value whatever their answers: plain xterm is worth
    // asking in every such row, even where the answer leaves it at 16 colours.
    EXPECT_EQ(Terminal::WorthAskingForDirectColour(facts), row.WorthAsking);
  }
}

TEST(ColourDepth, InsideGnuScreenTheTableWhateverItsTerm) {
  // COLORTERM and the answers come from the terminal outside screen; screen shows 24-bit colours
  // as grey, white or black, and the table's colours on any terminal, mapped to what that shows.
  // The user's choice still wins.
  constexpr auto Said = Terminal::DirectColourAnswer::Yes;
  constexpr auto Putty = Terminal::DirectColourAnswer::Palette;
  // Compare with the table above: xterm-direct with a direct-colour entry gets 24-bit colours
  // there and 256 here, and plain screen with 8 colours rises to 256. Only the two rows with a
  // choice end elsewhere, at exactly the depth chosen.
  const struct {
    const char* Term;
    int TerminfoColours;
    bool TerminfoDirect;
    std::optional<ColourDepth> Chosen;
    Terminal::DirectColourAnswer Answer;
    ColourDepth Expected;
  } table[] = {
      {"screen-256color", 256, false, {}, Said, ColourDepth::Palette256},
      {"screen.xterm-256color", 256, false, {}, Putty, ColourDepth::Palette256},
      {"screen", 8, false, {}, Said, ColourDepth::Palette256},
      {"screen", 8, false, {}, Putty, ColourDepth::Palette256},
      {"screen", 8, false, ColourDepth::Ansi16, Said, ColourDepth::Ansi16},
      {"xterm-256color", 256, false, {}, Said, ColourDepth::Palette256},  // set inside screen
      {"xterm-direct", 16777216, true, {}, Said, ColourDepth::Palette256},
      {"screen-256color", 256, false, ColourDepth::TrueColour, Said, ColourDepth::TrueColour},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.Term);
    Terminal::ColourFacts facts;
    facts.Term = row.Term;
    // The same in every row, since outside screen this value alone would give xterm-256color its
    // 24-bit colours. The 256 expected here shows that it is disregarded.
    facts.ColorTerm = "truecolor";
    facts.TerminfoColours = row.TerminfoColours;
    facts.TerminfoDirect = row.TerminfoDirect;
    facts.InsideScreen = true;
    facts.Chosen = row.Chosen;
    EXPECT_EQ(Terminal::PickColourDepth(facts, row.Answer), row.Expected);
    EXPECT_FALSE(Terminal::WorthAskingForDirectColour(facts));  // the answers count for nothing
  }
}

// The palette is set only when it was reported in full and nothing else has settled the colours: a
// choice, NO_COLOR and the Linux console each rule it out. It does not follow from the 16-colour
// depth alone, because mlterm's Quantised answer sets it although the first table expects 24-bit
// colours for the same facts.
TEST(ColourDepth, TheVgaPaletteOnlyWhereSixteenComeThroughAndThePaletteWasReported) {
  using Answer = Terminal::DirectColourAnswer;
  const struct {
    const char* Term;
    int TerminfoColours;
    const char* NoColor;
    std::optional<ColourDepth> Chosen;
    Answer Said;
    // Whether the terminal reported its whole palette. The xterm and mlterm pairs of rows differ
    // in this field alone, and a false here turns the result to false.
    bool Reported;
    bool Sets;
  } table[] = {
      {"xterm", 8, nullptr, {}, Answer::ReportsPalette, true, true},
      {"xterm", 8, nullptr, {}, Answer::ReportsPalette, false, false},  // not all came
      {"mlterm", 8, nullptr, {}, Answer::Quantised, true, true},
      {"mlterm", 8, nullptr, {}, Answer::Quantised, false, false},  // keeps its near colours
      {"xterm", 8, nullptr, {}, Answer::Yes, true, false},          // 24-bit colours get through
      {"xterm-256color", 256, nullptr, {}, Answer::ReportsPalette, true, false},
      {"st", 8, nullptr, {}, Answer::ReportsPalette, true, false},  // 24-bit
      {"xterm", 8, nullptr, ColourDepth::Ansi16, Answer::ReportsPalette, true, false},
      {"xterm", 8, "1", {}, Answer::ReportsPalette, true, false},
      {"linux", 8, nullptr, {}, Answer::ReportsPalette, true, false},
      {"screen", 8, nullptr, {}, Answer::Screen, true, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(std::string(row.Term) + " answer " + std::to_string(static_cast<int>(row.Said)));
    Terminal::ColourFacts facts;
    facts.Term = row.Term;
    facts.TerminfoColours = row.TerminfoColours;
    facts.NoColor = row.NoColor;
    facts.Chosen = row.Chosen;
    EXPECT_EQ(Terminal::SetsVgaPalette(facts, row.Said, row.Reported), row.Sets);
  }
}

// Names are matched whole and with their case, so "Mono" and "256 " with its trailing blank are
// refused and not corrected. A refused name gives an empty optional, which is distinct from all
// four depths.
TEST(ColourDepth, TheUsersChoiceIsOneOfFourNames) {
  EXPECT_EQ(Terminal::ParseColourDepth("24bit"), ColourDepth::TrueColour);
  EXPECT_EQ(Terminal::ParseColourDepth("256"), ColourDepth::Palette256);
  EXPECT_EQ(Terminal::ParseColourDepth("16"), ColourDepth::Ansi16);
  EXPECT_EQ(Terminal::ParseColourDepth("mono"), ColourDepth::Monochrome);
  // The cast gives the null pointer the same type as the literals, without which the braced list
  // would have no single element type.
  for (const char* other :
       {"", "24", "truecolor", "Mono", "256 ", "8", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(Terminal::ParseColourDepth(other).has_value()) << (other ? other : "(null)");
  }
}

// With no colours to show, the look comes from comparing text and ground. A ground lighter than
// its text's colour is reversed, as with black on light grey, while white on light grey is bold
// because there the text is the lighter. Being a bright colour is not enough for bold: dark grey
// stays plain.
TEST(ColourDepth, WithoutColoursBrightTextIsBoldAndLightGroundsReverse) {
  struct Case {
    int Foreground, Background;
    // In a blank cell only the ground can be seen, so the foreground does not count: white on blue
    // is bold with a glyph and plain without one. A light grey or cyan ground still has to show,
    // hence the reverse.
    bool Blank, Bold, Reverse;
    const char* Name;
  };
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

// Brown, AA 55 00, is nearest to AF 5F 00, at cube steps 3, 1 and 0: 16 + 3 * 36 + 1 * 6 + 0 =
// 130. Light grey, AA in each channel, is 2 away from the ramp's A8 at n = 16 and 5 away from the
// cube's AF, so it takes 232 + 16 = 248. No expected entry lies below 16, since terminals let the
// user change those colours.
TEST(ColourDepth, PaletteEntriesOfThePcColoursAreTheNearestFixedOnes) {
  // Worked out by hand from the cube levels 00 5F 87 AF D7 FF and the grey ramp 08 + 10n.
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; colour++) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(Terminal::NearestPaletteEntry(Vga::Palette[colour]), expected[colour]);
  }
}

}  // namespace

namespace {

// The SGR parameters as text.
std::string Text(const Terminal::SgrParameters& parameters) {
  // Length marks the end of the text, so no terminator is needed.
  return std::string(parameters.Text, static_cast<std::size_t>(parameters.Length));
}

// The PC's colour numbers have blue in bit 0 and red in bit 2, and SGR has them the other way
// round, so 1 becomes 34, 4 becomes 31 and 3 becomes 36. Colours 8 to 15 follow the same order
// from 90, so 9 is 94. No "1;" goes with them, since brightness is carried by the code itself.
TEST(ColourDepth, SixteenColoursPutRedFirstAndBrightWithoutBold) {
  const char* foregrounds[16] = {"30", "34", "32", "36", "31", "35", "33", "37",
                                 "90", "94", "92", "96", "91", "95", "93", "97"};
  const char* backgrounds[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
  for (int colour = 0; colour < 16; colour++) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::Ansi16, colour)),
              foregrounds[colour]);
    // Only eight backgrounds are listed, so the check also keeps the index inside that array.
    if (colour < 8) {
      EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::Ansi16, colour)),
                backgrounds[colour]);
    }
  }
}

// 24-bit parameters carry the palette's red, green and blue in decimal: brown, AA 55 00, is
// 170;85;0. The 256-colour ones carry the nearest entry tested above, 248 for colour 7 and 124 for
// colour 4. Foreground and background differ only in the leading 38 or 48.
TEST(ColourDepth, OtherDepthsNameTheColourItself) {
  EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::TrueColour, 6)), "38;2;170;85;0");
  EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::TrueColour, 1)), "48;2;0;0;170");
  EXPECT_EQ(Text(Terminal::ForegroundParameters(ColourDepth::Palette256, 7)), "38;5;248");
  EXPECT_EQ(Text(Terminal::BackgroundParameters(ColourDepth::Palette256, 4)), "48;5;124");
}

}  // namespace
