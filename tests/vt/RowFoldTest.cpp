// The row a terminal of 24 rows leaves out of the PC's 25: over every screen of the edition (a
// tour through every section and article, paged to its end), the first or the last, never one
// with a word where the other has none; on made-up screens, which row goes and how the rest and
// the cursor move up.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/Screens.h"
#include "vt/RowFold.h"

namespace {

using Cells = std::vector<std::uint8_t>;

// A screen of blanks in light grey on black.
Cells BlankScreen() {
  Cells cells(Pc::ScreenBytes);
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  return cells;
}

// Writes the text at the start of the row (from 0).
void Put(Cells& cells, int row, const std::string& text, std::uint8_t attribute = 0x07) {
  const auto start = static_cast<std::size_t>(row) * 80;
  for (std::size_t i = 0; i < text.size(); i++) {
    cells[(start + i) * 2] = static_cast<std::uint8_t>(text[i]);
    cells[(start + i) * 2 + 1] = attribute;
  }
}

// Fills the row with one character.
void Fill(Cells& cells, int row, std::uint8_t character) {
  for (std::size_t column = 0; column < 80; column++) {
    cells[(static_cast<std::size_t>(row) * 80 + column) * 2] = character;
  }
}

bool HasWord(const std::uint8_t* cells, int row) {
  for (int column = 0; column < 80; column++) {
    const std::uint8_t c = cells[(row * 80 + column) * 2];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

// The keys of a tour through every section's list and each of its articles, paged to its end.
std::string EveryScreensKeys() {
  std::string keys;
  const auto add = [&](const std::string& key) { keys += (keys.empty() ? "" : " ") + key; };
  for (int articles : {3, 8, 2, 8, 14, 8}) {
    add("Enter");
    for (int article = 1; article <= articles; article++) {
      add("Enter");
      for (int page = 0; page < 14; page++) add("PgDn");
      add("Esc");
      if (article < articles) add("Down");
    }
    add("Esc");
    add("Down");
  }
  return keys;
}

TEST(RowFold, NoScreenOfTheEditionLosesAWordWhereTheOtherEndHasNone) {
  Headless::RunResult tour = HeadlessFrames(EveryScreensKeys());
  ASSERT_EQ(tour.Frames.size(), 744u);                  // a frame at each key wait
  tour.Frames.push_back(HeadlessFrames("Esc").Last());  // the closing picture
  std::map<int, int> leftOut;
  for (std::size_t i = 0; i < tour.Frames.size(); i++) {
    const std::uint8_t* cells = tour.Frames[i].Cells.data();
    const int row = Terminal::RowToLeaveOut(cells);
    leftOut[row]++;
    ASSERT_TRUE(row == 0 || row == 24) << row;
    ASSERT_FALSE(HasWord(cells, row) && !HasWord(cells, 24 - row))
        << "frame " << i << " loses row " << row << ":\n"
        << Headless::FrameText(tour.Frames[i]);
  }
  for (const auto& [row, frames] : leftOut) {
    std::printf("row %d left out of %d of %zu frames\n", row + 1, frames, tour.Frames.size());
  }
}

TEST(RowFold, LeavesOutTheEndRowThatHoldsTheLeast) {
  struct Case {
    const char* Name;
    void (*Draw)(Cells&);
    int LeftOut;
  };
  const Case cases[] = {
      {"a blank screen: the last row", [](Cells&) {}, 24},
      {"words at the top, the last row blank", [](Cells& c) { Put(c, 0, "title"); }, 24},
      {"a blank first row, words at the bottom", [](Cells& c) { Put(c, 24, "esc leave"); }, 0},
      {"a frame's edge at the top, the help line at the bottom",
       [](Cells& c) {
         Fill(c, 0, 0xCD);
         Put(c, 24, "up/down choose");
       },
       0},
      {"edges at both ends: the last",
       [](Cells& c) {
         Fill(c, 0, 0xCD);
         Fill(c, 24, 0xCD);
       },
       24},
      {"a band of colour at the top holds more than blanks",
       [](Cells& c) {
         Put(c, 0, "   ", 0x17);
         Fill(c, 24, 0xC4);
       },
       0},
      {"words at both ends, a blank row between: the end with fewer letters",
       [](Cells& c) {
         for (int row = 0; row < 25; row++) Put(c, row, "row");
         Put(c, 12, "   ");
         Put(c, 0, "now reading");
         Put(c, 24, "up/down line, pgup/pgdn page");
       },
       0},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Name);
    Cells cells = BlankScreen();
    each.Draw(cells);
    EXPECT_EQ(Terminal::RowToLeaveOut(cells.data()), each.LeftOut);
  }
}

TEST(RowFold, TheRowsUnderTheOneLeftOutMoveUpWithTheCursor) {
  Cells cells = BlankScreen();
  for (int row = 0; row < 25; row++) Put(cells, row, "row " + std::to_string(row));
  Put(cells, 0, "      ");  // the first row holds nothing, the last a word
  Terminal::RowFold fold;
  const struct {
    int CursorRow;
    int ShownRow;
    bool Visible;
  } cursors[] = {{3, 2, true}, {1, 0, true}, {24, 23, true}, {0, 0, false}};
  for (const auto& cursor : cursors) {
    const Terminal::ScreenFrame folded =
        fold.Fold(Terminal::ScreenFrame{cells.data(), 5, cursor.CursorRow, true});
    EXPECT_EQ(folded.CursorRow, cursor.ShownRow) << cursor.CursorRow;
    EXPECT_EQ(folded.CursorVisible, cursor.Visible) << cursor.CursorRow;
    EXPECT_EQ(folded.CursorColumn, 5);
    for (int row = 0; row < 24; row++) {
      const int from = row + 1;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(folded.Cells) + row * 160, 12),
                std::string(reinterpret_cast<const char*>(cells.data()) + from * 160, 12))
          << row;
    }
  }
}

}  // namespace
