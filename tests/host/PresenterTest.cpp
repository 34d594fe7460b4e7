// The presenter judged by its effect: what it writes goes into a real terminal emulator, whose
// cells, colours and cursor must then match the PC's screen.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "Emulator.h"
#include "host/TerminalPresenter.h"

namespace {

using Terminal::ColourDepth;

// Drives Terminal::Presenter with PC screens and feeds the bytes it returns to an Emulator, which
// is then compared with the same screen. A TestScreen holds the cells and cursor, and ExpectShows
// makes the comparison. The presenter sends differences from what it sent before, so its output
// must reach the same emulator in order, and Invalidate must follow when something else has
// changed the terminal. The tests go from single frames through blinking, cursor, bell and notice
// to long random sequences; Monochrome is not among the depths.
constexpr ColourDepth AllDepths[] = {ColourDepth::Ansi16, ColourDepth::Palette256,
                                     ColourDepth::TrueColour};

// A PC screen the tests change at will.
struct TestScreen {
  // 80 columns by 25 rows, two bytes a cell: the character, then its attribute.
  std::array<std::uint8_t, 4000> Cells{};
  int CursorColumn = 0;
  int CursorRow = 0;
  bool CursorVisible = false;

  // Built from a pointer to Cells and the cursor as it stands now, so the tests ask for a new
  // frame after each change.
  Terminal::ScreenFrame Frame() const {
    return Terminal::ScreenFrame{Cells.data(), CursorColumn, CursorRow, CursorVisible};
  }
  // Nothing is checked here: callers keep to columns 0 to 79 and rows 0 to 24. Column 40 of row 12
  // lands at bytes 2000 and 2001.
  void Set(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    Cells[static_cast<std::size_t>((row * 80 + column) * 2)] = character;
    Cells[static_cast<std::size_t>((row * 80 + column) * 2 + 1)] = attribute;
  }
  // Text that reaches column 80 is cut instead of running into the next row: ten characters from
  // column 75 leave five.
  void Write(int column, int row, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < 80; i++) {
      Set(column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]), attribute);
    }
  }
};

// Every character byte and every attribute, blink included, somewhere on the screen.
TestScreen Picture() {
  TestScreen screen;
  // 7 shares no factor with 256, so 256 cells in a row go through all attributes once: cell 1 gets
  // 7, cell 37 gets 259 % 256 = 3.
  for (int cell = 0; cell < 2000; cell++) {
    screen.Set(cell % 80, cell / 80, static_cast<std::uint8_t>(cell % 256),
               static_cast<std::uint8_t>((cell * 7) % 256));
  }
  return screen;
}

// Expects the emulator to show the screen, its cursor included.
void ExpectShows(const Emulator& emulator, const TestScreen& screen, bool blinkVisible,
                 ColourDepth depth) {
  EXPECT_EQ(emulator.DifferenceFrom(screen.Cells.data(), blinkVisible, depth), "");
  // A cursor outside the 80x25 cells counts as hidden, whatever CursorVisible says. The position
  // is compared only for a shown cursor, as a hidden one may rest anywhere.
  const bool cursorOnScreen = screen.CursorColumn >= 0 && screen.CursorColumn < 80 &&
                              screen.CursorRow >= 0 && screen.CursorRow < 25;
  EXPECT_EQ(emulator.CursorVisible(), screen.CursorVisible && cursorOnScreen);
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
    // Text and a moved cursor from before, so the first frame cannot count on an empty terminal.
    emulator.Feed("leftovers of the shell\r\n$ ");
    emulator.Feed(presenter.Present(screen.Frame(), true));
    ExpectShows(emulator, screen, true, depth);
  }
}

TEST(Presenter, ClearsTheRestOfALargerTerminal) {
  Terminal::Presenter presenter(ColourDepth::TrueColour);
  Emulator emulator(100, 30);
  for (int row = 0; row < 30; row++) emulator.Feed(std::string(100, '#'));
  const TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::TrueColour);
  for (int row = 0; row < 30; row++) {
    // Beside the picture the check starts at column 80; the five rows below it are checked from
    // column 0.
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
  EXPECT_EQ(presenter.Present(screen.Frame(), true), "");

  // Cell 1000 had character 0xE8 and attribute 0x58. The mask would clear the blink bit, which is
  // not set here, so the character alone changes.
  screen.Set(40, 12, 'Z', screen.Cells[(12 * 80 + 40) * 2 + 1] & 0x7F);
  // A string_view owns no text, so it is measured and fed before the presenter is called again.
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
    // The label's ten cells get the pattern back, then the row below gets the label: twenty cells
    // change. In UTF-8 the pattern takes 30 bytes and the label 10, which leaves less than 80 for
    // moves and colours.
    screen.Write(59, 5, std::string(10, '\xB1'), 0x13);
    screen.Write(59, 6, " Articles ", 0x0B);
    const std::string_view step = presenter.Present(screen.Frame(), true);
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
  // 0x9E is the blink bit 0x80 with background 1 and foreground 14; 0x1E below is the same without
  // the blink.
  screen.Write(10, 3, "BLINK", 0x9E);  // yellow on blue, blinking
  screen.Write(10, 4, "STILL", 0x1E);
  ASSERT_TRUE(Terminal::Presenter::HasVisibleBlink(screen.Cells.data()));

  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Palette256);
  // A mark behind the presenter's back: a phase change must not touch that cell.
  emulator.Feed("\x1b[5;30H#");
  emulator.Feed(presenter.Present(screen.Frame(), false));
  // The escape sequence counts from 1, so 5;30 is column 29 of row 4 here.
  EXPECT_EQ(emulator.GlyphAt(29, 4), static_cast<std::uint32_t>('#'));
  // The screen takes over the mark so that the whole picture can be compared again.
  screen.Set(29, 4, '#', 0x07);
  ExpectShows(emulator, screen, false, ColourDepth::Palette256);
  EXPECT_EQ(emulator.GlyphAt(10, 3), 0x20u);  // only the blue background shows

  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Palette256);
}

TEST(Presenter, ABlinkThatCannotBeSeenIsNoBlink) {
  TestScreen screen;
  for (int cell = 0; cell < 2000; cell++) screen.Set(cell % 80, cell / 80, 'x', 0x07);
  EXPECT_FALSE(Terminal::Presenter::HasVisibleBlink(screen.Cells.data()));
  screen.Set(0, 0, ' ', 0x9E);  // a blank cell
  // 0xC4 is the blink bit with background 4 and foreground 4, so both phases look alike.
  screen.Set(1, 0, 'x', 0xC4);  // a character in its own background colour
  EXPECT_FALSE(Terminal::Presenter::HasVisibleBlink(screen.Cells.data()));
  screen.Set(2, 0, 'x', 0x87);
  EXPECT_TRUE(Terminal::Presenter::HasVisibleBlink(screen.Cells.data()));
}

TEST(Presenter, ShowsTheCursorOnlyWhenThePcDoes) {
  Terminal::Presenter presenter(ColourDepth::Ansi16);
  Emulator emulator(80, 25);
  TestScreen screen = Picture();
  // The cells stay the same from here on, so the later frames differ in the cursor alone.
  screen.CursorVisible = true;
  screen.CursorColumn = 10;
  screen.CursorRow = 5;
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
  screen.CursorColumn = 79;
  screen.CursorRow = 24;
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
  screen.CursorVisible = false;
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
  screen.CursorVisible = true;
  screen.CursorColumn = 80;  // off the screen: the PC shows no cursor
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
}

// The second frame has no changed cell, yet must carry the bell; the third must not repeat it.
// Picture also holds character byte 7 in eight cells, which would add to the count if it went out
// as a raw control byte.
TEST(Presenter, RingsTheBellOnceWithTheNextFrame) {
  Terminal::Presenter presenter(ColourDepth::Ansi16);
  Emulator emulator(80, 25);
  const TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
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
  emulator.Feed("\x1b[0m\x1b[2J\x1b[3;3Hsomething else wrote here");
  // Without this the presenter would find the screen unchanged and send nothing, and the foreign
  // text would stay.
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
  // Presented in the hidden phase, so PresentLast has to bring the blinking characters back.
  emulator.Feed(presenter.Present(screen.Frame(), false));
  emulator.Feed(presenter.PresentLast(screen.Frame()));
  // ExpectShows would not do here: it wants the cursor hidden, as the screen has it, while the
  // last frame must show it.
  EXPECT_EQ(emulator.DifferenceFrom(screen.Cells.data(), true, ColourDepth::TrueColour), "");
  EXPECT_TRUE(emulator.CursorVisible());
  EXPECT_EQ(emulator.CursorColumn(), 0);
  EXPECT_EQ(emulator.CursorRow(), 22);
  // The shell's text comes in default colours, and long lines wrap again.
  emulator.Feed("$");
  EXPECT_EQ(emulator.GlyphAt(0, 22), static_cast<std::uint32_t>('$'));
  EXPECT_TRUE(emulator.DefaultColoursAt(0, 22));
  // X fills the last column of the first row, so Y reaches row 1 only if automatic wrapping is on
  // again.
  emulator.Feed("\x1b[1;80HXY");
  EXPECT_EQ(emulator.GlyphAt(0, 1), static_cast<std::uint32_t>('Y'));
}

TEST(Presenter, NoticeForATooSmallTerminalThenTheWholePictureAgain) {
  Terminal::Presenter presenter(ColourDepth::Ansi16);
  Emulator emulator(60, 20);
  const TestScreen screen = Picture();
  emulator.Feed(presenter.Present(screen.Frame(), true));
  emulator.Feed(presenter.PresentNotice(60, 20));
  const std::string notice = "needs 80x25, this terminal is 60x20";
  // The notice has 35 characters, so 25 of the 60 columns are left over: 12 before it and 13
  // after. Row 9 is the middle of 20 rows, (20 - 1) / 2.
  EXPECT_EQ(emulator.RowText(9), std::string(12, ' ') + notice + std::string(13, ' '));
  EXPECT_FALSE(emulator.CursorVisible());
  for (int row = 0; row < 20; row++) {
    if (row != 9) {
      EXPECT_EQ(emulator.RowText(row), std::string(60, ' ')) << row;
    }
  }

  emulator.Feed(presenter.PresentNotice(20, 10));  // narrower than the notice: cut, not wrapped
  emulator.Resize(20, 10);
  // The cut falls before the terminal's size is named, so the text made for 60x20 serves for 20x10
  // as well.
  EXPECT_EQ(emulator.RowText(4), notice.substr(0, 20));

  emulator.Resize(80, 25);
  // No Invalidate comes first: after a notice the presenter must repaint the whole picture by
  // itself.
  emulator.Feed(presenter.Present(screen.Frame(), true));
  ExpectShows(emulator, screen, true, ColourDepth::Ansi16);
}

// One random change of the kinds a program makes: a few cells, a label, a scroll, a new picture.
void ChangeAtRandom(TestScreen& screen, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> column(0, 79);
  std::uniform_int_distribution<int> row(0, 24);
  switch (std::uniform_int_distribution<int>(0, 5)(random)) {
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
    case 2: {  // rows moved up by one, as an article scrolls
      const int top = row(random);
      // Going down from top, each row is read before it is overwritten. Row 24 keeps its contents
      // and so appears twice; with top at 24 nothing changes.
      for (int r = top; r < 24; r++) {
        std::copy_n(&screen.Cells[static_cast<std::size_t>((r + 1) * 160)], 160,
                    &screen.Cells[static_cast<std::size_t>(r * 160)]);
      }
      break;
    }
    case 3:
      for (std::uint8_t& value : screen.Cells) value = static_cast<std::uint8_t>(byte(random));
      break;
    case 4:  // same character, other colours, along a row
      // A new random byte is drawn for each cell, so the colours differ along the row; the + 1
      // picks the attribute and leaves the character alone.
      for (int c = column(random), r = row(random); c < 80; c++) {
        screen.Cells[static_cast<std::size_t>((r * 80 + c) * 2 + 1)] ^=
            static_cast<std::uint8_t>(byte(random));
      }
      break;
    default:
      screen.CursorVisible = !screen.CursorVisible;
      screen.CursorColumn = column(random);
      screen.CursorRow = row(random);
      break;
  }
}

TEST(Presenter, RandomFramesAlwaysEndAsTheLastFrame) {
  for (ColourDepth depth : AllDepths) {
    SCOPED_TRACE(static_cast<int>(depth));
    // A fixed seed for each depth, so a failing step comes back when the same build runs again.
    std::mt19937 random(static_cast<unsigned>(depth) + 17);
    Terminal::Presenter presenter(depth);
    Emulator emulator(80, 25);
    TestScreen screen = Picture();
    for (int step = 0; step < 400; step++) {
      ChangeAtRandom(screen, random);
      // True at steps 96, 193, 290 and 387. The next frame must then repaint over the garbage,
      // whatever the random change was.
      if (step % 97 == 96) {  // the terminal lost its contents (a resize, a resume)
        emulator.Feed("\x1b[2J\x1b[Hgarbage");
        presenter.Invalidate();
      }
      const bool blinkVisible = (random() & 1) != 0;
      emulator.Feed(presenter.Present(screen.Frame(), blinkVisible));
      SCOPED_TRACE(step);
      ExpectShows(emulator, screen, blinkVisible, depth);
      // Stops at the first wrong frame, since the following ones build on it and would bury the
      // step that went wrong.
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
}

}  // namespace
