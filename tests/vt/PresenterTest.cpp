// The presenter judged by its effect: what it writes goes into a real terminal emulator, whose
// cells, colours and cursor must then match the PC's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/terminal/Terminfo.h"
#include "support/Emulator.h"
#include "vga/Blink.h"
#include "vt/Presenter.h"

namespace {

using Terminal::ColourDepth;

// The presenter writes each frame into buffers of its own: a copy would write into the original's.
static_assert(!std::is_copy_constructible_v<Terminal::Presenter> &&
                  !std::is_copy_assignable_v<Terminal::Presenter>,
              "the presenter cannot be copied");

// The tests that loop over the depths take them from here, so a depth left out would go untested
// by them.
constexpr ColourDepth AllDepths[] = {ColourDepth::Ansi16, ColourDepth::Palette256,
                                     ColourDepth::TrueColour, ColourDepth::Monochrome};

// A PC screen the tests change at will.
struct TestScreen {
  // 80 * 25 cells of two bytes, the character first and then its attribute, row after row.
  std::array<std::uint8_t, 4000> Cells{};
  // Column and row count from 0 and may lie off the screen, as column 80 does in a test below.
  int CursorColumn = 0;
  int CursorRow = 0;
  bool CursorVisible = false;

  Terminal::ScreenFrame Frame() const {
    // Hands over the address of the cells and no copy of them, so the screen must live as long as
    // the frame is in use.
    return Terminal::ScreenFrame{Cells.data(), CursorColumn, CursorRow, CursorVisible};
  }
  void Set(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    // For column 40 in row 12 this is (12 * 80 + 40) * 2 = 2000, with the attribute at 2001. The
    // place isn't checked, so callers must stay within 80 by 25.
    Cells[static_cast<std::size_t>((row * 80 + column) * 2)] = character;
    Cells[static_cast<std::size_t>((row * 80 + column) * 2 + 1)] = attribute;
  }
  void Write(int column, int row, const std::string& text, std::uint8_t attribute) {
    // Text past column 79 is cut and doesn't run on into the next row: at column 75, five
    // characters are written.
    for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < 80; i++) {
      Set(column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]), attribute);
    }
  }
};

// Every character byte and every attribute, blink included, somewhere on the screen.
TestScreen Picture() {
  TestScreen screen;
  // Attributes step by 7, which shares no factor with 256, so 256 cells in a row go through all of
  // them: cell 1 has 7, cell 37 has 259 - 256 = 3. A given character has the same attribute
  // wherever it stands.
  for (int cell = 0; cell < 2000; cell++) {
    screen.Set(cell % 80, cell / 80, static_cast<std::uint8_t>(cell % 256),
               static_cast<std::uint8_t>((cell * 7) % 256));
  }
  return screen;
}

// Expects the emulator to show the screen, its cursor included (its visibility only where the
// terminal can hide it).
void ExpectShows(const Emulator& emulator, const TestScreen& screen, bool blinkVisible,
                 ColourDepth depth, bool canHideCursor = true) {
  // The emulator describes the difference in words, and an empty text means there is none, so a
  // failure prints what is wrong.
  EXPECT_EQ(emulator.DifferenceFrom(screen.Cells.data(), blinkVisible, depth), "");
  const bool cursorOnScreen = screen.CursorColumn >= 0 && screen.CursorColumn < 80 &&
                              screen.CursorRow >= 0 && screen.CursorRow < 25;
  // Without a way to hide the cursor it may stay visible, and just its place can be held to the
  // PC's.
  if (canHideCursor) {
    EXPECT_EQ(emulator.CursorVisible(), screen.CursorVisible && cursorOnScreen);
  }
  // A hidden cursor may rest wherever the last write left it, so its place is not compared.
  if (screen.CursorVisible && cursorOnScreen) {
    EXPECT_EQ(emulator.CursorColumn(), screen.CursorColumn);
    EXPECT_EQ(emulator.CursorRow(), screen.CursorRow);
  }
}

TEST(Presenter, FirstFrameShowsEveryCellAtEveryDepth) {
  const TestScreen screen = Picture();
  for (ColourDepth depth : AllDepths) {
    SCOPED_TRACE(static_cast<int>(depth));
    Terminal::Presenter presenter(depth);
    Emulator emulator(80, 25);
    // The terminal is neither empty nor has its cursor at the top left, so the first frame cannot
    // count on either.
    emulator.Feed("leftovers of the shell\r\n$ ");
    emulator.Feed(presenter.Present(screen.Frame(), true));
    ExpectShows(emulator, screen, true, depth);
  }
}

TEST(Presenter, ClearsTheRestOfALargerTerminal) {
  Terminal::Presenter presenter(ColourDepth::TrueColour);
  Emulator emulator(100, 30);
  // Rows of 100 characters with no line breaks fill the terminal by wrapping, so a cell that the
  // presenter forgets still shows its #.
  for (int row = 0; row < 30; row++) emulator.Feed(std::string(100, '#'));
  const TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::TrueColour);
  for (int row = 0; row < 30; row++) {
    // Rows 0 to 24 are checked from column 80 on, the five rows below them from column 0. The
    // presenter was not told the terminal's size here and must clear the rest all the same.
    for (int column = row < 25 ? 80 : 0; column < 100; column++) {
      ASSERT_EQ(emulator.GlyphAt(column, row), 0x20u) << column << "," << row;
    }
  }
}

TEST(Presenter, SendsOnlyWhatChanged) {
  Terminal::Presenter presenter(ColourDepth::TrueColour);
  Emulator emulator(80, 25);
  TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  // The presenter compares with what it sent before, so the same frame and phase again cost no
  // byte.
  EXPECT_EQ(presenter.Present(screen.Frame(), true), "");

  // Keeps the cell's colours but takes the blink bit away, so that the new glyph shows in either
  // phase.
  screen.Set(40, 12, 'Z', screen.Cells[(12 * 80 + 40) * 2 + 1] & 0x7F);
  // A view and not a copy: it is fed to the emulator before the next Present, which writes into
  // the presenter's buffers again.
  const std::string_view oneCell = presenter.Present(screen.Frame(), true);
  EXPECT_LT(oneCell.size(), 48u);  // a move, both colours at most, one glyph
  emulator.Feed(oneCell);
  ExpectShows(emulator, screen, true, ColourDepth::TrueColour);
}

TEST(Presenter, MovingALabelCostsLittle) {
  // A menu: a plain picture, a label that moves one row down.
  for (ColourDepth depth : AllDepths) {
    SCOPED_TRACE(static_cast<int>(depth));
    TestScreen screen;
    for (int cell = 0; cell < 2000; cell++) screen.Set(cell % 80, cell / 80, 0xB1, 0x13);
    screen.Write(59, 5, " Articles ", 0x0B);
    Terminal::Presenter presenter(depth);
    Emulator emulator(80, 25);
    emulator.Feed(presenter.Present(screen.Frame(), true));
    // Puts the background back where the label was. Both are ten cells long, so twenty cells
    // change between the two frames.
    screen.Write(59, 5, std::string(10, '\xB1'), 0x13);
    screen.Write(59, 6, " Articles ", 0x0B);
    const std::string_view step = presenter.Present(screen.Frame(), true);
    // Written out, the ten shades take 30 bytes in UTF-8 and the label 10, which leaves less than
    // 80 for moving and colours. Repainting the two whole rows would not fit.
    EXPECT_LT(step.size(), 120u);
    emulator.Feed(step);
    ExpectShows(emulator, screen, true, depth);
  }
}

TEST(Presenter, BlinkingCellsAloneChangeWithThePhase) {
  Terminal::Presenter presenter(ColourDepth::Palette256);
  Emulator emulator(80, 25);
  TestScreen screen;
  for (int cell = 0; cell < 2000; cell++) screen.Set(cell % 80, cell / 80, '.', 0x07);
  screen.Write(10, 3, "BLINK", 0x9E);  // yellow on blue, blinking
  screen.Write(10, 4, "STILL", 0x1E);
  // Makes sure the picture has something that blinks; without it, the phase change below would
  // test nothing.
  ASSERT_TRUE(Vga::HasVisibleBlink(screen.Cells.data()));

  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Palette256);
  // A mark behind the presenter's back: a phase change must not touch that cell.
  emulator.Feed("\x1b[5;30H#");
  emulator.Feed(presenter.Present(screen.Frame(), false));
  // The presenter still believes that a dot stands there. Had it sent this cell again, the dot
  // would be back.
  EXPECT_EQ(emulator.GlyphAt(29, 4), static_cast<std::uint32_t>('#'));
  // Brings the test's own screen in line with the mark, so that the comparison of the whole screen
  // can pass.
  screen.Set(29, 4, '#', 0x07);
  ExpectShows(emulator, screen, false, ColourDepth::Palette256);
  EXPECT_EQ(emulator.GlyphAt(10, 3), 0x20u);  // only the blue background shows

  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Palette256);
}

TEST(Presenter, ShowsTheCursorOnlyWhenThePcDoes) {
  Terminal::Presenter presenter(ColourDepth::Ansi16);
  Emulator emulator(80, 25);
  TestScreen screen = Picture();
  screen.CursorVisible = true;
  screen.CursorColumn = 10;
  screen.CursorRow = 5;
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
  // The last cell of the screen, where a terminal that has just written a glyph holds its cursor
  // back before wrapping. The cursor must be put there by a move.
  screen.CursorColumn = 79;
  screen.CursorRow = 24;
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
  screen.CursorVisible = false;
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
  // Visible by its flag but beyond the last column, so ExpectShows expects a hidden cursor.
  screen.CursorVisible = true;
  screen.CursorColumn = 80;  // off the screen: the PC shows no cursor
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
}

TEST(Presenter, RingsTheBellOnceWithTheNextFrame) {
  Terminal::Presenter presenter(ColourDepth::Ansi16);
  Emulator emulator(80, 25);
  const TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  // Sends nothing by itself. The picture does not change afterwards, so the next frame has the
  // bell as its one reason to write, and the frame after that must not ring again.
  presenter.RingBell();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  emulator.Feed(presenter.Present(screen.Frame(), true));
  EXPECT_EQ(emulator.Bells(), 1);
}

TEST(Presenter, RepaintsEverythingAfterInvalidate) {
  Terminal::Presenter presenter(ColourDepth::TrueColour);
  Emulator emulator(80, 25);
  const TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  // The presenter cannot notice this. Its record still matches the frame, so without Invalidate
  // the next Present would find no change and the foreign text would stay.
  emulator.Feed("\x1b[0m\x1b[2J\x1b[3;3Hsomething else wrote here");
  presenter.Invalidate();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::TrueColour);
}

TEST(Presenter, LastFrameHandsTheTerminalBack) {
  Terminal::Presenter presenter(ColourDepth::TrueColour);
  Emulator emulator(80, 25);
  TestScreen screen = Picture();
  screen.Set(5, 12, 'x', 0x8F);  // blinking: the last frame shows it
  screen.CursorVisible = false;  // the hidden cursor comes back all the same
  screen.CursorColumn = 0;
  screen.CursorRow = 22;
  // Drawn in the phase that hides blinking glyphs, so the x at column 5 is missing from the
  // terminal until the last frame brings it.
  emulator.Feed(presenter.Present(screen.Frame(), false));
  emulator.Feed(presenter.PresentLast(screen.Frame()));
  // Not ExpectShows, which would want the cursor hidden as the screen's flag says, while the last
  // frame has to show it.
  EXPECT_EQ(emulator.DifferenceFrom(screen.Cells.data(), true, ColourDepth::TrueColour), "");
  EXPECT_TRUE(emulator.CursorVisible());
  EXPECT_EQ(emulator.CursorColumn(), 0);
  EXPECT_EQ(emulator.CursorRow(), 22);
  // The shell's text comes in default colours, and long lines wrap again.
  emulator.Feed("$");
  EXPECT_EQ(emulator.GlyphAt(0, 22), static_cast<std::uint32_t>('$'));
  EXPECT_TRUE(emulator.DefaultColoursAt(0, 22));
  // The X goes into the last column of the top row. The Y reaches the start of the next row if
  // wrapping is switched on again.
  emulator.Feed("\x1b[1;80HXY");
  EXPECT_EQ(emulator.GlyphAt(0, 1), static_cast<std::uint32_t>('Y'));
}

TEST(Presenter, NoticeForATooSmallTerminalThenTheWholePictureAgain) {
  Terminal::Presenter presenter(ColourDepth::Ansi16);
  Emulator emulator(60, 20);
  const TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  // The arguments are the terminal's columns and rows and the number of rows needed, as the text
  // of the notice shows.
  emulator.Feed(presenter.PresentNotice(60, 20, 25));
  const std::string notice = "needs 80x25, this terminal is 60x20";
  // The notice has 35 characters, so (60 - 35) / 2 = 12 blanks stand before it and 13 after. Its
  // row is the middle one, (20 - 1) / 2 = 9; with ten rows it is 4.
  EXPECT_EQ(emulator.RowText(9), std::string(12, ' ') + notice + std::string(13, ' '));
  EXPECT_FALSE(emulator.CursorVisible());
  for (int row = 0; row < 20; row++) {
    if (row != 9) {
      EXPECT_EQ(emulator.RowText(row), std::string(60, ' ')) << row;
    }
  }

  emulator.Feed(presenter.PresentNotice(20, 10, 25));  // narrower than the notice: cut, not wrapped
  emulator.Resize(20, 10);
  // The new notice names 20x10, but its size stands past the cut: the first 20 characters are the
  // same in both texts, so the old one can serve for the comparison.
  EXPECT_EQ(emulator.RowText(4), notice.substr(0, 20));

  emulator.Resize(80, 25);
  // No Invalidate comes before this. The notice itself must make the presenter forget the picture
  // it had sent.
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
}

// One random change of the kinds a program makes: a few cells, a label, a band of rows scrolled
// (as an article moves), runs of one glyph or of blanks, a new picture, other colours.
void ChangeAtRandom(TestScreen& screen, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> column(0, 79);
  std::uniform_int_distribution<int> row(0, 24);
  // Nine kinds are drawn with equal chance, and two of the numbers lead to the scrolled band, so
  // that one comes twice as often as the others. The changes build on the screen as it is.
  switch (std::uniform_int_distribution<int>(0, 8)(random)) {
    case 0:
      for (int i = std::uniform_int_distribution<int>(1, 20)(random); i > 0; i--) {
        screen.Set(column(random), row(random), static_cast<std::uint8_t>(byte(random)),
                   static_cast<std::uint8_t>(byte(random)));
      }
      break;
    case 1:
      screen.Write(column(random), row(random), "Label text",
                   static_cast<std::uint8_t>(byte(random)));
      break;
    case 2:
    case 3: {  // a band of rows moved up or down, new rows coming in, a mark or two rewritten
      int top = row(random);
      int bottom = row(random);
      if (top > bottom) std::swap(top, bottom);
      const int shift = std::uniform_int_distribution<int>(1, 3)(random);
      for (int moved = 0; moved < shift; moved++) {
        // The direction is drawn anew for each step, so two steps may undo each other in part. If
        // top and bottom are the same row, nothing moves.
        if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
          // Goes from the top down, as each row takes the one below it before that one is
          // overwritten. The bottom row keeps its cells and so appears twice.
          for (int r = top; r < bottom; r++) {
            std::copy_n(&screen.Cells[static_cast<std::size_t>((r + 1) * 160)], 160,
                        &screen.Cells[static_cast<std::size_t>(r * 160)]);
          }
        } else {
          // The other way round for the same reason: started at the top, this would spread the top
          // row over the whole band.
          for (int r = bottom; r > top; r--) {
            std::copy_n(&screen.Cells[static_cast<std::size_t>((r - 1) * 160)], 160,
                        &screen.Cells[static_cast<std::size_t>(r * 160)]);
          }
        }
      }
      screen.Write(column(random), row(random), "/", 0x0E);
      break;
    }
    case 4: {  // a run of one glyph, or of blanks, along a row
      const int c = column(random);
      const std::uint8_t glyph = (random() & 1) != 0 ? 0xB0 : ' ';
      const auto attribute = static_cast<std::uint8_t>(byte(random));
      for (int i = c; i < 80; i++)
        screen.Set(i, row(random) % 25 == 0 ? 0 : i % 25, glyph, attribute);
      break;
    }
    case 5:
      for (std::uint8_t& value : screen.Cells) value = static_cast<std::uint8_t>(byte(random));
      break;
    case 6:  // same character, other colours, along a row
      // The row is drawn once, before the loop. XOR with a random byte may also change the blink
      // bit, or nothing at all if the byte is 0.
      for (int c = column(random), r = row(random); c < 80; c++) {
        screen.Cells[static_cast<std::size_t>((r * 80 + c) * 2 + 1)] ^=
            static_cast<std::uint8_t>(byte(random));
      }
      break;
    case 7: {  // whole rows of blanks in one colour
      // The mask keeps the background's three bits and drops blink and foreground.
      const auto attribute = static_cast<std::uint8_t>(byte(random) & 0x70);
      for (int r = row(random), c = 0; c < 80; c++) screen.Set(c, r, ' ', attribute);
      break;
    }
    default:
      // Changes no cell, so the frame has just the cursor to update. The flag is flipped and not
      // drawn, so a cursor once shown stays shown until this case comes up again.
      screen.CursorVisible = !screen.CursorVisible;
      screen.CursorColumn = column(random);
      screen.CursorRow = row(random);
      break;
  }
}

// A terminal whose description the presenter is tried with.
struct TerminalKind {
  const char* Name;  // a terminfo entry, or a made-up set
};

// The capabilities of a kind: every way the presenter has to move the cursor, scroll and erase,
// and ways without some of them.
Terminal::Capabilities CapabilitiesOf(const std::string& name) {
  // Two names are made up here and use the built-in xterm set; the others are looked up as
  // terminfo entries.
  if (name == "BuiltInXterm") return Terminal::XtermCapabilities();
  if (name != "CursorMovesOnly") return Terminal::LoadCapabilities(name.c_str());
  Terminal::Capabilities plain = Terminal::XtermCapabilities();
  // An empty string means that the terminal lacks the ability. What stays must be enough to draw
  // any frame.
  for (Terminal::ControlString* gone :
       {&plain.ScrollRegion, &plain.EraseCharacters, &plain.EraseLine, &plain.Repeat,
        &plain.ColumnAddress, &plain.CursorRightBy, &plain.WrapOff}) {
    *gone = Terminal::ControlString{};
  }
  // A flag apart from the Repeat string, so clearing the string alone would not rule out
  // repeating.
  plain.StandardRepeat = false;
  return plain;
}

// The test's name for a kind.
std::string KindName(const ::testing::TestParamInfo<TerminalKind>& kind) {
  std::string name;
  for (const char* c = kind.param.Name; *c != '\0'; c++) {
    // Names of tests may hold letters, digits and underscores, so xterm-256color becomes
    // xterm_256color. The cast is needed because isalnum is undefined for negative values.
    name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
  }
  return name;
}

class PresenterOnTerminal : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(PresenterOnTerminal, RandomFramesAlwaysEndAsTheLastFrameAndNeverCostMoreThanARepaint) {
  const std::string name = GetParam().Name;
  const Terminal::Capabilities terminal = CapabilitiesOf(name);
  const Terminal::GlyphSet glyphs = Terminal::Utf8Glyphs();
  for (ColourDepth depth : AllDepths) {
    SCOPED_TRACE("depth " + std::to_string(static_cast<int>(depth)));
    // The seed depends on the depth and the length of the name, so a run can be repeated. Names of
    // equal length, such as vt100 and vt220, get the same changes.
    std::mt19937 random(static_cast<unsigned>(depth) + 17 + static_cast<unsigned>(name.size()));
    auto presenter = std::make_unique<Terminal::Presenter>(depth, terminal, glyphs);
    // A second presenter that is invalidated before each frame and so paints it from nothing. The
    // size of its output is the upper limit for the first one's, and the emulator never sees it.
    auto repaint = std::make_unique<Terminal::Presenter>(depth, terminal, glyphs);
    Emulator emulator(80, 25);
    TestScreen screen = Picture();
    for (int step = 0; step < 300; step++) {
      ChangeAtRandom(screen, random);
      // Comes true at steps 96, 193 and 290. The garbage is written before Invalidate, so the next
      // frame has to clear it away.
      if (step % 97 == 96) {  // the terminal lost its contents (a resize, a resume)
        emulator.Feed("\x1b[2J\x1b[Hgarbage");
        presenter->Invalidate();
      }
      const bool blinkVisible = (random() & 1) != 0;
      // The view stays good while the other presenter draws below, as each has its own buffers.
      const std::string_view update = presenter->Present(screen.Frame(), blinkVisible);
      repaint->Invalidate();
      const std::size_t repaintSize = repaint->Present(screen.Frame(), blinkVisible).size();
      SCOPED_TRACE(step);
      EXPECT_LE(update.size(), repaintSize);
      emulator.Feed(update);
      ExpectShows(emulator, screen, blinkVisible, depth, terminal.HideCursor.Present());
      // Each frame builds on what the terminal shows, so after a first mistake the later steps
      // would just repeat it.
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
}

// Ten kinds with four depths and 300 steps each. A depth is tried even where the terminal itself
// would not offer it, such as 24-bit colours on a vt100.
INSTANTIATE_TEST_SUITE_P(Terminals, PresenterOnTerminal,
                         ::testing::Values(TerminalKind{"BuiltInXterm"},
                                           TerminalKind{"xterm-256color"}, TerminalKind{"screen"},
                                           TerminalKind{"tmux-256color"}, TerminalKind{"linux"},
                                           TerminalKind{"vt220"},
                                           TerminalKind{"rxvt-unicode-256color"},
                                           TerminalKind{"xterm-mono"}, TerminalKind{"vt100"},
                                           TerminalKind{"CursorMovesOnly"}),
                         KindName);

TEST(Presenter, TheLastFrameAfterAnyOtherShowsItsPictureAndHandsTheBlackRowsUnderTheCursorBack) {
  // The closing picture's last rows blank on black go back to the terminal's own blanks, from
  // the cursor on; blank on another colour they stay the picture's.
  for (const char* entry : {"xterm-256color", "screen", "linux"}) {
    const Terminal::Capabilities terminal = Terminal::LoadCapabilities(entry);
    for (ColourDepth depth : {ColourDepth::Ansi16, ColourDepth::TrueColour}) {
      std::mt19937 random(static_cast<unsigned>(depth) + 11);
      for (int trial = 0; trial < 24; trial++) {
        SCOPED_TRACE(std::string(entry) + ", depth " + std::to_string(static_cast<int>(depth)) +
                     ", trial " + std::to_string(trial));
        Terminal::Presenter presenter(depth, terminal, Terminal::Utf8Glyphs());
        Emulator emulator(80, 25);
        TestScreen screen = Picture();
        // One to six frames, so that the last frame follows different histories.
        for (int step = 0; step < trial % 6 + 1; step++) {
          ChangeAtRandom(screen, random);
          emulator.Feed(presenter.Present(screen.Frame(), true));
        }
        // Even trials end in rows that go back to the terminal, odd trials in blue ones that must
        // stay.
        const bool black = trial % 2 == 0;
        for (int cell = 22 * 80; cell < 2000; cell++) {
          screen.Set(cell % 80, cell / 80, ' ', black ? 0x07 : 0x17);
        }
        // In the black trials the cursor may stand inside row 22, which splits that row between
        // the picture and the terminal.
        screen.CursorColumn = black ? static_cast<int>(random() % 80) : 0;
        screen.CursorRow = 22;
        emulator.Feed(presenter.PresentLast(screen.Frame()));
        // Rows handed back have the terminal's default colours and not the picture's black, so the
        // comparison stops before row 22 there. With blue rows it covers all 25.
        EXPECT_EQ(emulator.DifferenceFrom(screen.Cells.data(), true, depth, black ? 22 : 25), "");
        for (int cell = 22 * 80 + screen.CursorColumn; black && cell < 2000; cell++) {
          EXPECT_TRUE(emulator.GlyphAt(cell % 80, cell / 80) == ' ' &&
                      emulator.DefaultColoursAt(cell % 80, cell / 80))
              << "column " << cell % 80 << ", row " << cell / 80;
        }
        // The blanks left of the cursor in its row still belong to the picture and must not have
        // default colours.
        for (int column = 0; black && column < screen.CursorColumn; column++) {
          EXPECT_FALSE(emulator.DefaultColoursAt(column, 22)) << "column " << column;
        }
        EXPECT_EQ(emulator.CursorColumn(), screen.CursorColumn);
        EXPECT_EQ(emulator.CursorRow(), 22);
        if (HasFailure()) return;
      }
    }
  }
}

// A screen of blanks on one background with glyphs strewn over it, as densely as asked.
TestScreen StrewnScreen(std::mt19937& random, int perThousand) {
  TestScreen screen;
  // One of eight backgrounds, moved into bits 4 to 6, so the blink bit stays clear.
  const auto background = static_cast<std::uint8_t>((random() % 8) << 4);
  for (int cell = 0; cell < 2000; cell++) {
    // With 1000 each cell gets a glyph; with 20 about 40 of the 2000 do.
    if (static_cast<int>(random() % 1000) < perThousand) {
      const auto glyph =
          static_cast<std::uint8_t>(random() % 3 == 0 ? 0xB0 + random() % 3 : 'a' + random() % 26);
      // A quarter of the glyphs get any attribute at all. The rest keep the screen's background,
      // so that runs of one colour remain to be used.
      const auto attribute =
          static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 256 : background | 7);
      screen.Set(cell % 80, cell / 80, glyph, attribute);
    } else {
      screen.Set(cell % 80, cell / 80, ' ', background);
    }
  }
  return screen;
}

TEST(Presenter, FromDenseToSparseScreensAndBackNeverMoreThanARepaint) {
  for (const char* entry : {"xterm-256color", "screen", "linux"}) {
    const Terminal::Capabilities terminal = Terminal::LoadCapabilities(entry);
    for (ColourDepth depth : AllDepths) {
      SCOPED_TRACE(std::string(entry) + ", depth " + std::to_string(static_cast<int>(depth)));
      std::mt19937 random(static_cast<unsigned>(depth) + 5);
      auto presenter =
          std::make_unique<Terminal::Presenter>(depth, terminal, Terminal::Utf8Glyphs());
      auto repaint = std::make_unique<Terminal::Presenter>(depth, terminal, Terminal::Utf8Glyphs());
      // Taken in turn and then from the start again, so the fullest screen is followed by the
      // emptiest, where erasing everything first can be the cheaper way.
      const int densities[] = {20, 200, 600, 1000};  // glyphs per thousand cells
      for (int step = 0; step < 200; step++) {
        const TestScreen screen = StrewnScreen(random, densities[step % 4]);
        const std::size_t update = presenter->Present(screen.Frame(), true).size();
        repaint->Invalidate();
        // Just the sizes are compared here, with no emulator to show the result.
        ASSERT_LE(update, repaint->Present(screen.Frame(), true).size()) << step;
      }
    }
  }
}

TEST(Presenter, RandomFramesInALargerTerminalLeaveTheRestAsItWas) {
  const Terminal::Capabilities terminal = Terminal::LoadCapabilities("xterm-256color");
  for (ColourDepth depth : AllDepths) {
    SCOPED_TRACE(static_cast<int>(depth));
    std::mt19937 random(static_cast<unsigned>(depth) + 99);
    auto presenter = std::make_unique<Terminal::Presenter>(depth, terminal, Terminal::Utf8Glyphs());
    // Tells the presenter that cells lie to the right of and below the picture. Erasing to the end
    // of a line or clearing the screen in a colour would reach them.
    presenter->SetTerminalSize(100, 30);
    Emulator emulator(100, 30);
    TestScreen screen = Picture();
    for (int step = 0; step < 200; step++) {
      ChangeAtRandom(screen, random);
      emulator.Feed(presenter->Present(screen.Frame(), true));
    }
    // Compared once at the end, so a mistake counts if it is still there after all 200 frames.
    ExpectShows(emulator, screen, true, depth);
    for (int row = 0; row < 30; row++) {
      for (int column = row < 25 ? 80 : 0; column < 100; column++) {
        ASSERT_TRUE(emulator.DefaultColoursAt(column, row)) << column << "," << row;
        ASSERT_EQ(emulator.GlyphAt(column, row), 0x20u) << column << "," << row;
      }
    }
  }
}

// An article under a picture, as the viewer draws it: rows 8-24 a window onto 60 rows of text
// and shading, the row numbers on row 7 and the marks on row 8.
struct ArticleView {
  TestScreen Screen;
  int Top = 0;

  ArticleView() {
    // The shading stays visible above and below the window, as Show draws rows 7 to 23 and a
    // number on row 6.
    for (int cell = 0; cell < 2000; cell++) Screen.Set(cell % 80, cell / 80, 0xB1, 0x19);
    Show(0);
  }
  // The article's row, made up.
  static void ArticleRow(TestScreen& screen, int row, int articleRow) {
    for (int column = 0; column < 80; column++) screen.Set(column, row, ' ', 0x07);
    const std::string text = "Row " + std::to_string(articleRow) + " of the article, with words";
    // Start and colour depend on the article's row, so neighbouring rows differ and can't be
    // mistaken for each other: row 8 starts at column 3 in colour 5.
    screen.Write(2 + articleRow % 7, row, text, static_cast<std::uint8_t>(0x02 + articleRow % 5));
    // A bar of articleRow % 20 blocks: none for row 0, columns 50 to 68 for row 19.
    for (int column = 50; column < 50 + articleRow % 20; column++) {
      screen.Set(column, row, 0xDB, static_cast<std::uint8_t>(0x10 + articleRow % 7));
    }
  }
  void Show(int top) {
    Top = top;
    // Seventeen rows, from article row top on row 7 to top + 16 on row 23.
    for (int row = 7; row < 24; row++) ArticleRow(Screen, row, top + row - 7);
    // The marks must come after the rows, which would cover them. They stay in place while the
    // text moves, so a scroll carries them along and they have to be set right afterwards.
    Screen.Set(2, 7, '/', 0x0E);
    Screen.Set(79, 7, '.', 0x0E);
    Screen.Write(52, 6, std::to_string(100 + top + 17), 0x07);
  }
};

TEST(Presenter, AnArticleMovingARowIsAScrollOfItsWindow) {
  for (ColourDepth depth : AllDepths) {
    SCOPED_TRACE(static_cast<int>(depth));
    Terminal::Capabilities noScroll = Terminal::XtermCapabilities();
    // This second presenter gives the price of the same step without scrolling.
    noScroll.ScrollRegion = Terminal::ControlString{};
    Terminal::Presenter presenter(depth);
    Terminal::Presenter without(depth, noScroll, Terminal::Utf8Glyphs());
    Emulator emulator(80, 25);
    ArticleView view;
    view.Show(10);
    emulator.Feed(presenter.Present(view.Screen.Frame(), true));
    // The output is not needed. The call gives both presenters the same starting picture, so that
    // the sizes below can be compared.
    without.Present(view.Screen.Frame(), true);
    for (int top : {11, 12, 11, 10, 13}) {  // Down, Down, Up, Up and a jump of three
      SCOPED_TRACE(top);
      view.Show(top);
      const std::string update(presenter.Present(view.Screen.Frame(), true));
      const std::size_t plain = without.Present(view.Screen.Frame(), true).size();
      EXPECT_NE(update.find("\x1b[8;24r"), std::string::npos);  // the window is the region
      // Even the jump of three rows must cost less than half of what rewriting does.
      EXPECT_LT(update.size() * 2, plain);
      emulator.Feed(update);
      ExpectShows(emulator, view.Screen, true, depth);
    }
  }
}

TEST(Presenter, ScrollingInALargerTerminalLeavesTheRestAsItWas) {
  Terminal::Presenter presenter(ColourDepth::TrueColour);
  presenter.SetTerminalSize(100, 30);
  Emulator emulator(100, 30);
  ArticleView view;
  emulator.Feed(presenter.Present(view.Screen.Frame(), true));
  for (int top : {1, 2, 1}) {
    view.Show(top);
    const std::string update(presenter.Present(view.Screen.Frame(), true));
    // The region spans the full width, so scrolling moves columns 80 to 99 too. They are blank and
    // must come out blank in default colours.
    EXPECT_NE(update.find("\x1b[8;24r"), std::string::npos);
    emulator.Feed(update);
    ExpectShows(emulator, view.Screen, true, ColourDepth::TrueColour);
  }
  for (int row = 0; row < 30; row++) {
    for (int column = row < 25 ? 80 : 0; column < 100; column++) {
      ASSERT_TRUE(emulator.DefaultColoursAt(column, row)) << column << "," << row;
      ASSERT_EQ(emulator.GlyphAt(column, row), 0x20u) << column << "," << row;
    }
  }
}

TEST(Presenter, RunsOfBlanksAreErasedAndRunsOfAGlyphRepeated) {
  Terminal::Presenter presenter(ColourDepth::Palette256);
  Emulator emulator(80, 25);
  TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  // Three runs for three means. The first ends at the right edge and can be erased to the end of
  // the line. The second stops at column 39, where that would wipe out the cells behind it, so its
  // 30 cells are counted. The third isn't blank and takes one glyph and 39 repeats.
  for (int column = 0; column < 80; column++) screen.Set(column, 3, ' ', 0x40);    // a red row
  for (int column = 10; column < 40; column++) screen.Set(column, 9, ' ', 0x10);   // blue cells
  for (int column = 5; column < 45; column++) screen.Set(column, 15, 0xB0, 0x1E);  // a shade
  const std::string update(presenter.Present(screen.Frame(), true));
  EXPECT_NE(update.find("\x1b[K"), std::string::npos);                // the row to its end
  EXPECT_NE(update.find("\x1b[30X"), std::string::npos);              // thirty cells
  EXPECT_NE(update.find("\xe2\x96\x91\x1b[39b"), std::string::npos);  // one glyph, 39 more
  // 150 cells change for fewer bytes than that.
  EXPECT_LT(update.size(), 120u);
  emulator.Feed(update);
  ExpectShows(emulator, screen, true, ColourDepth::Palette256);
}

TEST(Presenter, WithoutBackgroundColourEraseNothingIsErased) {
  const Terminal::Capabilities tmux = Terminal::LoadCapabilities("tmux-256color");
  Terminal::Presenter presenter(ColourDepth::Palette256, tmux, Terminal::Utf8Glyphs());
  Emulator emulator(80, 25);
  TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  // A terminal of this kind erases to its default colours, so the red row has to be written as
  // blanks.
  for (int column = 0; column < 80; column++) screen.Set(column, 3, ' ', 0x40);
  const std::string update(presenter.Present(screen.Frame(), true));
  EXPECT_EQ(update.find("\x1b[K"), std::string::npos);
  // The row holds nothing but blanks, so an X could come from an erase command and from no glyph.
  EXPECT_EQ(update.find('X'), std::string::npos);
  emulator.Feed(update);
  ExpectShows(emulator, screen, true, ColourDepth::Palette256);
}

TEST(Presenter, WithoutColoursBoldAndReverseVideoShowTheLightAndDark) {
  const Terminal::Capabilities mono = Terminal::LoadCapabilities("xterm-mono");
  Terminal::Presenter presenter(ColourDepth::Monochrome, mono, Terminal::Utf8Glyphs());
  Emulator emulator(80, 25);
  TestScreen screen;
  screen.CursorVisible = true;  // that terminal cannot hide its cursor
  screen.CursorColumn = 20;
  screen.CursorRow = 20;
  // Blanks in grey on black are what a cleared terminal shows without colours, so just the four
  // texts are left to write.
  for (int cell = 0; cell < 2000; cell++) screen.Set(cell % 80, cell / 80, ' ', 0x07);
  screen.Write(2, 2, "plain", 0x07);
  screen.Write(2, 3, "bright", 0x0F);
  screen.Write(2, 4, " lit bar ", 0x70);
  screen.Write(2, 5, "blue on cyan", 0x31);
  const std::string update(presenter.Present(screen.Frame(), true));
  emulator.Feed(update);
  ExpectShows(emulator, screen, true, ColourDepth::Monochrome);  // in the default colours
  // The texts have 32 characters together, and the rest of the limit is for clearing, moves and
  // the changes of bold and reverse.
  EXPECT_LT(update.size(), 120u);  // the cleared terminal is already the blank screen
}

}  // namespace
