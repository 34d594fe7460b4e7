// The screen and keyboard services and the console, on the emulated PC.
#include <gtest/gtest.h>

#include "host/headless/Headless.h"
#include "platform/Pc.h"
#include "platform/PcKeyboard.h"
#include "screen/KeyCodes.h"
#include "screen/Screen.h"
#include "shell/State.h"

namespace {

class ScreenServices : public ::testing::Test {
 protected:
  // The order matters: StartConsole takes its attribute from the video memory under the cursor, so
  // the machine must be reset before it.
  void SetUp() override {
    Pc::ResetMachine();
    ResetProgramState();
    StartConsole();
  }
  // Columns and rows count from 1, as they do for MoveCursor: (80, 25) is byte (24 * 80 + 79) * 2
  // = 3998.
  static std::uint8_t CharAt(int column, int row) {
    return VideoBuffer()[((row - 1) * 80 + column - 1) * 2];
  }
  static std::uint8_t AttrAt(int column, int row) {
    return VideoBuffer()[((row - 1) * 80 + column - 1) * 2 + 1];
  }
  static int CursorColumn() { return Pc::Hardware.CursorColumn + 1; }
  static int CursorRow() { return Pc::Hardware.CursorRow + 1; }
};

TEST_F(ScreenServices, MoveCursorClampsSignedCoordinates) {
  struct Case {
    int column, row, wantColumn, wantRow;
  };
  // The bytes are read as signed: 200 is -56 and 255 is -1, so both clamp to 1, while 127 is the
  // largest positive value and clamps to the far edge. That edge is row 28, not 25, so row 26 is
  // left as it is.
  const Case cases[] = {{0, 0, 1, 1},     {81, 26, 80, 26},   {200, 5, 1, 5},   {5, 30, 5, 28},
                        {80, 25, 80, 25}, {127, 127, 80, 28}, {128, 255, 1, 1}, {40, 12, 40, 12}};
  for (const Case& c : cases) {
    MoveCursor(static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row));
    EXPECT_EQ(CursorColumn(), c.wantColumn) << c.column << "," << c.row;
    EXPECT_EQ(CursorRow(), c.wantRow) << c.column << "," << c.row;
  }
}

TEST_F(ScreenServices, WriteCenteredStartsAtTheCentre) {
  struct Case {
    int length, wantColumn;
  };
  // The start column is 41 - length / 2 with the half truncated, and at least 1: length 3 gives 41
  // - 1 = 40, 78 gives 41 - 39 = 2, and 120 would give -19 and so starts at 1.
  const Case cases[] = {{0, 41}, {1, 41}, {2, 40}, {3, 40}, {70, 6}, {78, 2}, {80, 1}, {120, 1}};
  for (const Case& c : cases) {
    // A fresh screen for each length, so that no x of the case before stands in the cells checked.
    SetUp();
    const std::string text(static_cast<std::size_t>(c.length), 'x');
    WriteCentered(TextView(text.c_str()), 10);
    if (c.length > 0) {
      EXPECT_EQ(CharAt(c.wantColumn, 10), 'x') << c.length;
      // Column 1 has no cell to its left in the row; CharAt(0, 10) would read the last cell of row
      // 9.
      if (c.wantColumn > 1) {
        EXPECT_EQ(CharAt(c.wantColumn - 1, 10), ' ') << c.length;
      }
    }
    // The line end leaves the cursor at column 1 of the row below (after a wrap, below that).
    EXPECT_EQ(CursorColumn(), 1) << c.length;
  }
}

TEST_F(ScreenServices, WriteCellsAtWrapsAndLeavesCursorAndAttribute) {
  MoveCursor(10, 10);
  TextAttribute = 0x1F;
  // Cells follow one another in reading order, so the b after column 80 of row 5 lands in column 1
  // of row 6. Cursor and TextAttribute were set to values unlike these arguments, so a change to
  // either would show.
  WriteCellsAt(80, 5, 0x4E, "ab");
  EXPECT_EQ(CharAt(80, 5), 'a');
  EXPECT_EQ(AttrAt(80, 5), 0x4E);
  EXPECT_EQ(CharAt(1, 6), 'b');
  EXPECT_EQ(AttrAt(1, 6), 0x4E);
  EXPECT_EQ(CursorColumn(), 10);
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(TextAttribute, 0x1F);
}

TEST_F(ScreenServices, WriteCellsAtInModeSevenUsesTheMonoMemoryAndDropsStoresPastIt) {
  Pc::Hardware.VideoMode = 7;
  WriteCellsAt(1, 1, 0x07, "m");
  EXPECT_EQ(Pc::Hardware.MonoText[0], 'm');
  EXPECT_EQ(CharAt(1, 1), ' ');
  // Row 255 lies at offset 40,640, past the 32 KiB of text memory: the store is dropped.
  WriteCellsAt(1, 0, 0x07, "z");
  // The search covers the entire memory, because a store that wrapped round its end would land at
  // some other offset.
  for (std::uint8_t byte : Pc::Hardware.MonoText) {
    if (byte == 'z') ADD_FAILURE() << "store past the memory landed";
  }
}

TEST_F(ScreenServices, SetTextColorKeepsBackgroundAndClearsBlink) {
  // Each row holds the attribute before, the colour set and the attribute after. 0x1F with 11
  // keeps background 1 and becomes 0x1B; 0x87 with 11 also loses the blink bit 0x80 and becomes
  // 0x0B.
  const std::uint8_t cases[][3] = {{0x1F, 11, 0x1B}, {0x87, 11, 0x0B}, {0x70, 2, 0x72}};
  for (const auto& c : cases) {
    TextAttribute = c[0];
    SetTextColor(c[1]);
    EXPECT_EQ(TextAttribute, c[2]);
  }
}

TEST_F(ScreenServices, ConsoleStartTakesTheAttributeUnderTheCursorWithoutBlink) {
  // Byte 1 is the attribute of the top left cell, where the cursor stands after the reset. 0x9E is
  // 0x1E with the blink bit 0x80 set.
  VideoBuffer()[1] = 0x9E;
  StartConsole();
  EXPECT_EQ(TextAttribute, 0x1E);
}

TEST_F(ScreenServices, WriteLineOnRow24DoesNotScrollButOnRow25Does) {
  // The T marks the top row: it stays while the line end on row 24 just moves the cursor, and is
  // gone once the line end on row 25 moves the rows up.
  VideoBuffer()[0] = 'T';  // row 1, column 1
  MoveCursor(1, 24);
  WriteLine("x");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CharAt(1, 1), 'T');
  EXPECT_EQ(CharAt(1, 24), 'x');

  MoveCursor(1, 25);
  WriteLine("y");
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CharAt(1, 23), 'x');  // everything moved up one row
  EXPECT_EQ(CharAt(1, 24), 'y');
  EXPECT_NE(CharAt(1, 1), 'T');
}

TEST_F(ScreenServices, CharacterAtTheLastCellScrollsAtOnceWithTheCurrentAttribute) {
  SetTextColor(14);
  MoveCursor(80, 25);
  // The cursor does not wait at the margin: filling the last cell moves the rows up straight away,
  // so the z is already in row 24 and the new bottom row is blank in the colour just set.
  WriteText("z");
  EXPECT_EQ(CharAt(80, 24), 'z');
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 25);
  for (int column = 1; column <= 80; column++) {
    EXPECT_EQ(CharAt(column, 25), ' ');
    EXPECT_EQ(AttrAt(column, 25), 0x0E);
  }
}

TEST_F(ScreenServices, WriteTextHandlesControlCharacters) {
  MoveCursor(5, 3);
  // The bell at the end puts no character on the screen and does not move the cursor, which stays
  // in column 3 behind the e.
  WriteText("ab\bc\rd\ne\x07");
  EXPECT_EQ(CharAt(5, 3), 'a');
  EXPECT_EQ(CharAt(6, 3), 'c');  // backspace moved back over b without erasing; c replaced it
  EXPECT_EQ(CharAt(1, 3), 'd');  // CR went back to column 1 of the row
  EXPECT_EQ(CharAt(2, 4), 'e');  // LF went one row down, staying in column 2
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 4);
}

TEST_F(ScreenServices, ClearVideoMemoryZeroesEveryCellAndHiddenPages) {
  // The last byte lies in a hidden page, so a clear of the visible 4,000 bytes alone would leave
  // it standing.
  Pc::Hardware.ColourText[Pc::ColourTextBytes - 1] = 0x55;
  MoveCursor(7, 7);
  ClearVideoMemory();
  for (std::uint8_t byte : Pc::Hardware.ColourText) ASSERT_EQ(byte, 0);
  EXPECT_EQ(CursorColumn(), 7);
}

TEST_F(ScreenServices, ClearScreenFillsWithSpacesInTheCurrentAttributeAndHomesTheCursor) {
  TextAttribute = 0x1E;
  MoveCursor(9, 9);
  ClearScreen();
  EXPECT_EQ(CharAt(80, 25), ' ');
  EXPECT_EQ(AttrAt(40, 12), 0x1E);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ScreenServices, CursorShapes) {
  HideCursor();
  // Bit 5 (0x20) of the cursor start register switches the PC's text cursor off, so 0x26 hides it
  // and 0x05 shows it again.
  EXPECT_EQ(Pc::Hardware.CursorStart, 0x26);
  EXPECT_EQ(Pc::Hardware.CursorEnd, 0x07);
  ShowCursor();
  EXPECT_EQ(Pc::Hardware.CursorStart, 0x05);
  EXPECT_EQ(Pc::Hardware.CursorEnd, 0x06);
}

TEST(KeyCodes, TheMagazinesCodesAreTheKeystrokesOfThePcsKeys) {
  struct Case {
    PcKeyboard::NamedKey Key;
    std::uint8_t Char, Scan;
  };
  // Enter and Escape are known by their character. The other keys have none, so Char is 0 and the
  // constant is the scan code.
  const Case cases[] = {
      {PcKeyboard::Enter, KeyEnter, 28},  {PcKeyboard::Escape, KeyEscape, 1},
      {PcKeyboard::Home, 0, KeyHome},     {PcKeyboard::Up, 0, KeyUp},
      {PcKeyboard::PageUp, 0, KeyPageUp}, {PcKeyboard::End, 0, KeyEnd},
      {PcKeyboard::Down, 0, KeyDown},     {PcKeyboard::PageDown, 0, KeyPageDown},
  };
  for (const Case& c : cases) {
    const Pc::KeyStroke stroke = PcKeyboard::KeyStrokeOf(c.Key);
    EXPECT_EQ(stroke.Char, c.Char) << int{c.Key};
    EXPECT_EQ(stroke.Scan, c.Scan) << int{c.Key};
  }
}

TEST_F(ScreenServices, ReadKeyHoldsBackTheScanCodeAcrossAFlush) {
  std::vector<std::uint8_t> codes;
  Headless::Call(
      [&] {
        codes.push_back(ReadKey());
        // Up has no character, so the first read gives 0 and holds its scan code 72 back for the
        // next read. The flush between the two must not lose it, or the caller would take Enter's
        // 13 for the second half of Up.
        FlushKeyboard();
        codes.push_back(ReadKey());
        codes.push_back(ReadKey());
      },
      "/", Headless::Keys("Up Enter"));
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0, 72, 13}));
}

TEST_F(ScreenServices, FlushKeyboardDropsKeysTypedAhead) {
  std::vector<std::uint8_t> codes;
  Headless::Call(
      [&] {
        codes.push_back(ReadKey());
        FlushKeyboard();
        codes.push_back(ReadKey());
      },
      "/", Headless::Keys("a+b+c d"));
  // The keys joined by + are typed together: b and c are already waiting when a is read, and the
  // flush drops them. The d comes at a later wait and survives.
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{'a', 'd'}));
}

TEST_F(ScreenServices, BreakEndsTheProgramAtTheNextKeyReadWithCaretC) {
  MoveCursor(1, 10);
  const int exitCode = Headless::Call([] { ReadKey(); }, "/", Headless::Keys("Break"));
  EXPECT_EQ(exitCode, 255);
  EXPECT_EQ(CharAt(1, 10), '^');
  EXPECT_EQ(CharAt(2, 10), 'C');
  EXPECT_EQ(CursorColumn(), 1);
  // The ^C is followed by a line end, which takes the cursor from row 10 to column 1 of row 11.
  EXPECT_EQ(CursorRow(), 11);
}

TEST_F(ScreenServices, BreakPendingEndsTheProgramAtTheNextWrite) {
  Pc::BreakPending = 1;
  const int exitCode = Headless::Call([] { WriteText("x"); }, "/");
  EXPECT_EQ(exitCode, 255);
  // The caret in column 2 shows that the x was still written before the pending break ended the
  // program.
  EXPECT_EQ(CharAt(2, 1), '^');
}

}  // namespace
