// The article list through the real program: the wheel of five lines, the description line and
// the keys, on the edition's own sections.
#include <gtest/gtest.h>

#include "list/ArticleList.h"
#include "shell/State.h"
#include "support/Workspace.h"

namespace {

using Headless::Frame;

// As wide as a list line (2 brackets, 2 digits, 18 of title, 2 brackets), so a wheel row without
// an entry compares equal to it.
const std::string Blank24(24, ' ');

// The list line for entry n as the list draws it.
std::string ListLine(int n, bool current) {
  // Reads State.Titles, which a run of the program fills, so a test must call Last before it
  // builds expected lines. The result has the 24 characters that Wheel reads from a row as long as
  // n stays below 100.
  std::string line = current ? "((" : ".(";
  line += (n < 10 ? "0" : "") + std::to_string(n);
  // The title is right-aligned behind \xFA fill or cut to 18 characters, which keeps the closing
  // brackets at columns 32 and 33.
  const BoundedText<255> title = PadLeft(State.Titles[n], 18, '\xFA');
  line += std::string(title.Chars, title.Length);
  line += current ? "))" : ").";
  return line;
}

// Rows 14-18 of the list, columns 10-33.
std::vector<std::string> Wheel(const Frame& frame) {
  // Index 2 of the result is row 16, where the current entry stands; the two entries before it lie
  // above and the two after it below.
  std::vector<std::string> rows;
  for (int row = 14; row <= 18; row++) rows.push_back(frame.TextAt(10, row, 24));
  return rows;
}

// Last plays its keys from a fresh start of the program and returns the final frame, so two calls
// compare two separate runs, not two moments of one. State keeps what the latest run left in it.
class ArticleList : public ::testing::Test {
 protected:
  void SetUp() override { workspace.CopyBuiltProgram(); }
  Frame Last(const std::string& keys) {
    const auto result = workspace.Run(keys);
    // Non-fatal, because googletest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(result.RanOutOfKeys) << keys;
    return result.Last();
  }
  Workspace workspace;
};

TEST_F(ArticleList, ASectionOfTwoEntries) {
  const std::string interviews = "Down Down Enter";
  const Frame first = Last(interviews);  // the run fills the titles the expectations use
  EXPECT_EQ(Wheel(first), (std::vector<std::string>{Blank24, Blank24, ListLine(1, true),
                                                    ListLine(2, false), Blank24}));
  // The wheel turns around a fixed middle: with entry 2 current, entry 1 moves up to row 15 and
  // nothing is left below.
  const std::vector<std::string> atSecond{Blank24, ListLine(1, false), ListLine(2, true), Blank24,
                                          Blank24};
  EXPECT_EQ(Wheel(Last(interviews + " Down")), atSecond);
  // A second Down on the last of two entries must neither move on nor wrap to the first.
  EXPECT_EQ(Wheel(Last(interviews + " Down Down")), atSecond);
  EXPECT_EQ(Wheel(Last(interviews + " P Up Up")), Wheel(Last(interviews)));
}

TEST_F(ArticleList, TheLinesColours) {
  const Frame frame = Last("Down Down Enter");
  // The mask keeps the foreground colour and drops the background and bit 7 of the attribute. Row
  // 16 is the current entry 1, row 17 its neighbour.
  EXPECT_EQ(frame.AttrAt(10, 16) & 0x0F, 11);  // brackets
  EXPECT_EQ(frame.AttrAt(12, 16) & 0x0F, 15);  // the current line's number and title
  EXPECT_EQ(frame.AttrAt(33, 16) & 0x0F, 11);
  EXPECT_EQ(frame.AttrAt(12, 17) & 0x0F, 7);  // a neighbour's number and title
  EXPECT_EQ(frame.AttrAt(30, 17) & 0x0F, 7);
}

TEST_F(ArticleList, FourteenEntriesStopAtBothEnds) {
  const std::string artwork = "Down Down Down Down Enter";
  std::string keys = artwork;
  // The list opens on entry 1, so nine Downs lead to entry 10.
  for (int i = 0; i < 9; i++) keys += " Down";
  const Frame tenth = Last(keys);
  ASSERT_EQ(State.EntryCount, 14);
  EXPECT_EQ(Wheel(tenth),
            (std::vector<std::string>{ListLine(8, false), ListLine(9, false), ListLine(10, true),
                                      ListLine(11, false), ListLine(12, false)}));
  const Frame last = Last(keys + " Down Down Down");
  EXPECT_EQ(Wheel(last)[2], ListLine(13, true));
  // Three more Downs gave entry 13, the fourth gives 14; rows 17 and 18 run out of entries.
  EXPECT_EQ(Wheel(Last(keys + " Down Down Down Down")),
            (std::vector<std::string>{ListLine(12, false), ListLine(13, false), ListLine(14, true),
                                      Blank24, Blank24}));
  EXPECT_EQ(Wheel(Last(keys + " Down Down Down Down P")),
            Wheel(Last(keys + " Down Down Down Down")));
  EXPECT_EQ(Wheel(Last(artwork + " Up H")), Wheel(Last(artwork)));
}

TEST_F(ArticleList, TheDescriptionIsCentredOnRow24InWhite) {
  const Frame frame = Last("Enter");
  const std::string description(State.Descriptions[1].Chars, State.Descriptions[1].Length);
  // Half the length, rounded down, goes left of column 41: 20 characters fill columns 31 to 50,
  // and 21 fill 31 to 51.
  const int column = 41 - static_cast<int>(description.size()) / 2;
  EXPECT_EQ(frame.TextAt(column, 24, static_cast<int>(description.size())), description);
  EXPECT_EQ(frame.AttrAt(column, 24) & 0x0F, 15);
  EXPECT_EQ(frame.TextAt(4, 24, column - 4),
            std::string(static_cast<std::size_t>(column - 4), ' '));
}

TEST_F(ArticleList, OtherKeysDoNothing) {
  // Both runs begin with Enter Down, so a key that moved the wheel on balance would make the last
  // frames differ. The letters are lower case here, unlike the H and P of the tests above.
  EXPECT_EQ(Wheel(Last("Enter Down h p Space x PgDn Home")), Wheel(Last("Enter Down")));
}

TEST_F(ArticleList, ReopensOnTheEntryLastOpenedAndRestartsOnANewVisit) {
  const std::string section = "Down Enter Down Down";
  // Leaving the article returns to entry 3, while leaving the section and entering it again starts
  // at entry 1.
  EXPECT_EQ(Wheel(Last(section + " Enter Esc")), Wheel(Last(section)));
  EXPECT_EQ(Wheel(Last(section + " Esc Enter")), Wheel(Last("Down Enter")));
}

TEST_F(ArticleList, PadLeftRightAlignsOrCuts) {
  struct Case {
    const char* text;
    const char* padded;
  };
  // Each result has 18 characters: seven of text get eleven of fill in front, and a longer text
  // keeps its beginning.
  const Case cases[] = {{"exactly eighteen c", "exactly eighteen c"},
                        {"", "******************"},
                        {"seven c", "***********seven c"},
                        {"longer than eighteen characters", "longer than eighte"}};
  for (const Case& c : cases) {
    const BoundedText<255> padded = PadLeft(c.text, 18, '*');
    EXPECT_EQ(std::string(padded.Chars, padded.Length), c.padded);
  }
}

}  // namespace
