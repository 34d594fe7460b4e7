// The record of the frame on a host's surface: which rows a new frame changes.
#include "render/ShownFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// A screen of blank cells in light grey on black.
struct Screen {
  std::uint8_t Cells[Pc::ScreenBytes];
  Screen() {
    for (int at = 0; at < Pc::ScreenBytes; at += 2) {
      Cells[at] = ' ';
      Cells[at + 1] = 0x07;
    }
  }
  // Columns and rows count from 0: Attribute(79, 9) is byte (9 * 80 + 79) * 2 + 1 = 1599, the last
  // byte of row 9.
  std::uint8_t& Attribute(int column, int row) { return Cells[(row * 80 + column) * 2 + 1]; }
  std::uint8_t& Character(int column, int row) { return Cells[(row * 80 + column) * 2]; }
};

Render::TextCursor CursorAt(int column, int row) {
  Render::TextCursor cursor;
  cursor.Shown = true;
  cursor.Column = column;
  cursor.Row = row;
  cursor.FirstLine = 14;
  cursor.LastLine = 15;
  return cursor;
}

TEST(ShownFrame, ANewFrameRedrawsTheRowsThatChangedAndNoMore) {
  struct Case {
    const char* What;
    std::function<void(Screen&, Render::RenderOptions&)> Change;
    // EndRow is one past the last changed row, so row 5 alone is 5 to 6, and 0 to 0 means no row.
    // A single range spans all changes: rows 2 and 9 give 2 to 10, the unchanged rows between them
    // included.
    int FirstRow, EndRow;
  };
  const Case cases[] = {
      {"nothing", [](Screen&, Render::RenderOptions&) {}, 0, 0},
      {"a character on row 5", [](Screen& s, Render::RenderOptions&) { s.Character(3, 5) = 'x'; },
       5, 6},
      {"colours on rows 2 and 9",
       [](Screen& s, Render::RenderOptions&) {
         s.Attribute(0, 2) = 0x1F;
         s.Attribute(79, 9) = 0x1F;
       },
       2, 10},
      {"the blink phase, with blinking cells on rows 3 and 12",
       [](Screen&, Render::RenderOptions& o) { o.BlinkShown = false; }, 3, 13},
      {"the cursor from row 20 to row 7",
       [](Screen&, Render::RenderOptions& o) { o.Cursor = CursorAt(0, 7); }, 7, 21},
      {"the cursor switched off", [](Screen&, Render::RenderOptions& o) { o.Cursor.Shown = false; },
       20, 21},
  };
  for (const Case& c : cases) {
    Screen before;
    before.Character(4, 3) = 'x';
    before.Attribute(4, 3) = 0x87;
    before.Character(4, 12) = 'x';
    before.Attribute(4, 12) = 0x8E;
    // Row 15 must stay out of the blink case: if it counted, the end would be 16 instead of 13.
    before.Attribute(9, 15) = 0x9E;  // a blank blinking cell, the same in either phase
    Render::RenderOptions shown;
    shown.Cursor = CursorAt(10, 20);
    Render::ShownFrame frame;
    int first = -1;
    int end = -1;
    frame.ChangedRows(before.Cells, shown, first, end);
    EXPECT_EQ(first, 0) << "nothing drawn yet";
    EXPECT_EQ(end, Pc::ScreenRows) << "nothing drawn yet";
    frame.Remember(before.Cells, shown);

    Screen after = before;
    Render::RenderOptions next = shown;
    c.Change(after, next);
    frame.ChangedRows(after.Cells, next, first, end);
    EXPECT_EQ(first, c.FirstRow) << c.What;
    EXPECT_EQ(end, c.EndRow) << c.What;
    // Shows must agree with ChangedRows: it is true just for the first case, the one whose EndRow
    // is 0.
    EXPECT_EQ(frame.Shows(after.Cells, next), c.EndRow == 0) << c.What;
  }
}

TEST(ShownFrame, TheBlinkPhaseMattersOnlyWhereACellBlinks) {
  Screen screen;
  Render::RenderOptions options;
  Render::ShownFrame frame;
  EXPECT_FALSE(frame.Shows(screen.Cells, options));
  frame.Remember(screen.Cells, options);
  // The phase differs from the remembered one, but no cell blinks, so the picture is the same.
  options.BlinkShown = false;
  EXPECT_TRUE(frame.Shows(screen.Cells, options));
  EXPECT_FALSE(frame.Blinking());
  screen.Attribute(0, 0) = 0x87;  // blinking, but blank
  // Blinking takes no cells, so each change to the screen is handed over by Remember before it is
  // asked.
  frame.Remember(screen.Cells, options);
  EXPECT_FALSE(frame.Blinking());
  screen.Character(0, 0) = 'x';
  frame.Remember(screen.Cells, options);
  EXPECT_TRUE(frame.Blinking());
  // The frame was remembered in the hidden phase with a visible x that blinks, so the other phase
  // is now a different picture.
  options.BlinkShown = true;
  EXPECT_FALSE(frame.Shows(screen.Cells, options));
  frame.Forget();
  EXPECT_FALSE(frame.Drawn());
}

}  // namespace
