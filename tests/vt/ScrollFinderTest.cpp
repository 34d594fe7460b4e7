// The scroll finder on screens of numbered rows: which band moved, which way and how far, and
// where no scroll pays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vt/ScrollFinder.h"

namespace {

constexpr int Columns = 80;
constexpr int Rows = 25;

// A screen of looks where row r shows a row of its own numbered rows[r]: 0 is a blank row, any
// other number a row of text no other number's row has a cell in common with.
std::vector<std::uint16_t> Screen(const std::vector<int>& rows) {
  std::vector<std::uint16_t> looks(Columns * Rows, ' ' << 8);
  for (int row = 0; row < Rows; row++) {
    if (rows[static_cast<std::size_t>(row)] == 0) continue;
    for (int column = 0; column < Columns; column++) {
      looks[static_cast<std::size_t>(row * Columns + column)] = static_cast<std::uint16_t>(
          ((0x21 + column) << 8) | (rows[static_cast<std::size_t>(row)] & 0xFF));
    }
  }
  return looks;
}

// Rows numbered from first on, one after another, for rows top-bottom; the others keep theirs.
std::vector<int> With(std::vector<int> rows, int top, int bottom, int first) {
  for (int row = top; row <= bottom; row++) rows[static_cast<std::size_t>(row)] = first + row - top;
  return rows;
}

// A viewer's screen: a fixed head (rows 0-6, numbered 100 on), a window of article rows (7-23)
// and a fixed last row.
std::vector<int> Viewer(int firstArticleRow) {
  std::vector<int> rows(Rows, 0);
  rows = With(rows, 0, 6, 100);
  rows = With(rows, 7, 23, firstArticleRow);
  rows[24] = 120;
  return rows;
}

struct Case {
  const char* Name;
  std::vector<int> Shown;
  std::vector<int> Target;
  bool Found;
  Terminal::Scroll Band;
};

TEST(ScrollFinder, FindsTheBandThatMovedOrNone) {
  std::vector<int> twoRowsChanged = Viewer(1);
  twoRowsChanged[10] = 70;
  twoRowsChanged[11] = 71;
  const Case cases[] = {
      {"the window one row up", Viewer(1), Viewer(2), true, {7, 23, 1}},
      {"the window a page up, two rows in common", Viewer(1), Viewer(16), true, {7, 23, 15}},
      {"the window two rows down", Viewer(3), Viewer(1), true, {7, 23, -2}},
      {"the whole screen one row up",
       With(Viewer(1), 0, 24, 1),
       With(Viewer(1), 0, 24, 2),
       true,
       {0, 24, 1}},
      {"two rows changed: too few to pay", Viewer(1), twoRowsChanged, false, {}},
      {"every row new", Viewer(1), Viewer(40), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::uint16_t> shown = Screen(c.Shown);
    const std::vector<std::uint16_t> target = Screen(c.Target);
    Terminal::ScrollChoice choice{};
    ASSERT_EQ(Terminal::FindScroll(target.data(), shown.data(), choice), c.Found);
    if (!c.Found) continue;
    EXPECT_EQ(choice.Band.Top, c.Band.Top);
    EXPECT_EQ(choice.Band.Bottom, c.Band.Bottom);
    EXPECT_EQ(choice.Band.Shift, c.Band.Shift);
    EXPECT_LT(choice.CellsWith, choice.CellsWithout);
  }
}

TEST(ScrollFinder, CountsTheCellsLeftToDraw) {
  // One row up: without the scroll all 17 window rows differ; with it only the row that comes in.
  const std::vector<std::uint16_t> shown = Screen(Viewer(1));
  const std::vector<std::uint16_t> target = Screen(Viewer(2));
  Terminal::ScrollChoice choice{};
  ASSERT_TRUE(Terminal::FindScroll(target.data(), shown.data(), choice));
  EXPECT_EQ(choice.CellsWithout, 17 * Columns);
  EXPECT_EQ(choice.CellsWith, Columns);
}

}  // namespace
