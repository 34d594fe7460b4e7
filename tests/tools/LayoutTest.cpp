// Reading the layout file, and the problems it can have on its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ans/Layout.h"

namespace {

const std::string Pictures =
    "# the pictures\n"
    "picture BootScreen pictures/boot.ans 100\n"
    "picture MenuScreen pictures/menu.ans 25\n"
    "picture ListScreen pictures/list.ans 100\n"
    "picture ExitScreen pictures/exit.ans 25\n"
    "picture ViewerScreen pictures/viewer.ans 100\n";

// Parses text as "layout.txt", collecting its problems.
Ans::Layout Parse(const std::string& text, std::vector<Ans::Diagnostic>& problems) {
  // The file name given here is the first part of each expected place, as in "layout.txt:7".
  return Ans::ParseLayout(text, "layout.txt", problems);
}

TEST(Layout, ReadsEveryKindOfLine) {
  std::vector<Ans::Diagnostic> problems;
  // The text mixes what the parser must put up with: a trailing comment, a CR LF ending among LF
  // ones, an empty line, and bank 2 declared before bank 1.
  const Ans::Layout layout = Parse(Pictures +
                                       "blank MenuScreen 56 14 70 20   # the slot\r\n"
                                       "\n"
                                       "lookup intro arti\n"
                                       "bank 2 20\n"
                                       "bank 1 90\n"
                                       "article intro 1 1 0 18 articles/intro-01.ans\n"
                                       "article arti 1 2 0 20 articles/arti-01.ans\n",
                                   problems);
  // The message after << is evaluated only when the check fails, so problems[0] is read only when
  // there is one.
  ASSERT_TRUE(problems.empty()) << problems[0].Text();
  ASSERT_EQ(layout.Pictures.size(), 5u);
  EXPECT_EQ(layout.Pictures[2].Name, "ListScreen");
  EXPECT_EQ(layout.Pictures[2].File, "pictures/list.ans");
  EXPECT_EQ(layout.Pictures[2].Rows, 100);
  EXPECT_EQ(layout.Pictures[2].Line, 4u);
  ASSERT_EQ(layout.Blanks.size(), 1u);
  // The four numbers are two corners, each column first: 56 14 is the top left and 70 20 the
  // bottom right.
  const Ans::BlankArea& blank = layout.Blanks[0];
  EXPECT_EQ(blank.Picture, "MenuScreen");
  EXPECT_EQ(blank.FirstColumn, 56);
  EXPECT_EQ(blank.FirstRow, 14);
  EXPECT_EQ(blank.LastColumn, 70);
  EXPECT_EQ(blank.LastRow, 20);
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(layout.Lookup, (std::vector<std::string>{"intro", "arti"}));
  // Banks are looked up by number, so bank 1 must be found although its line comes second.
  ASSERT_NE(layout.FindBank(1), nullptr);
  EXPECT_EQ(layout.FindBank(1)->Rows, 90);
  ASSERT_EQ(layout.Articles.size(), 2u);
  // The numbers after the key are item, bank, first row and rows reserved, so "intro 1 1 0 18" is
  // item 1 in bank 1, taking 18 rows from row 0.
  const Ans::ArticleLine& article = layout.Articles[0];
  EXPECT_EQ(article.Key, "intro");
  EXPECT_EQ(article.Item, 1);
  EXPECT_EQ(article.Bank, 1);
  EXPECT_EQ(article.First, 0);
  EXPECT_EQ(article.Reserved, 18);
  EXPECT_EQ(article.File, "articles/intro-01.ans");
}

TEST(Layout, PicturesAloneNeedNoLookupOrBanks) {
  // The layout as the edition has it before its articles exist: pictures and blank areas only.
  std::vector<Ans::Diagnostic> problems;
  // The blank area ends at row 25, well inside the 100 rows BootScreen is given.
  const Ans::Layout layout = Parse(Pictures + "blank BootScreen 1 17 80 25\n", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(layout.Banks.empty());
  EXPECT_TRUE(layout.Lookup.empty());
}

// A layout with one problem, the line it is reported at, and what is said.
struct LayoutErrorCase {
  const char* Name;
  std::string Text;
  // A problem with one line names it, as "layout.txt:7". A problem of the file as a whole, such as
  // a missing picture or bank, has the file name alone.
  std::string Where;
  // Only a part of the message, so the wording around it may change without breaking the case.
  const char* Message;
};

// Failures then show the case's name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const LayoutErrorCase& c) {
  return out << c.Name;
}

// The fixture holds nothing. It exists so that every case in the list below runs as a test of its
// own.
class LayoutError : public testing::TestWithParam<LayoutErrorCase> {};

TEST_P(LayoutError, IsReportedAtItsLine) {
  const LayoutErrorCase& c = GetParam();
  std::vector<Ans::Diagnostic> problems;
  Parse(c.Text, problems);
  // Exactly one problem is allowed, so a fault must not set off follow-on reports. When the count
  // is wrong and not zero there are at least two, which is why problems[1] can be read for the
  // message.
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[1].Text());
  // Checked apart from the message: the right complaint at the wrong line is still a failure.
  EXPECT_EQ(problems[0].Where, c.Where);
  EXPECT_THAT(problems[0].Message, testing::HasSubstr(c.Message));
}

// Line 7 is the first after the six lines of Pictures.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutError,
    testing::Values(
        LayoutErrorCase{"unknown line", Pictures + "colour BootScreen 4\n", "layout.txt:7",
                        "unknown line"},
        LayoutErrorCase{"too few words", Pictures + "bank 1\n", "layout.txt:7", "bank N ROWS"},
        LayoutErrorCase{"not a number", Pictures + "blank BootScreen 1 x 80 25\n", "layout.txt:7",
                        "R1 \"x\""},
        LayoutErrorCase{"column past 80", Pictures + "blank BootScreen 1 1 81 25\n", "layout.txt:7",
                        "C2 \"81\""},
        LayoutErrorCase{"corners swapped", Pictures + "blank BootScreen 9 1 8 1\n", "layout.txt:7",
                        "first corner"},
        LayoutErrorCase{"blank below the picture", Pictures + "blank MenuScreen 1 20 80 26\n",
                        "layout.txt:7", "below the 25 rows"},
        LayoutErrorCase{"blank on no picture", Pictures + "blank HelpScreen 1 1 2 2\n",
                        "layout.txt:7", "no picture line for HelpScreen"},
        LayoutErrorCase{"unknown picture", Pictures + "picture HelpScreen help.ans 25\n",
                        "layout.txt:7", "not one of the program's pictures"},
        LayoutErrorCase{"picture twice", Pictures + "picture ExitScreen exit2.ans 25\n",
                        "layout.txt:7", "twice"},
        LayoutErrorCase{"picture missing",
                        Pictures.substr(0, Pictures.find("picture Exit")) +
                            Pictures.substr(Pictures.find("picture Viewer")),
                        "layout.txt", "no picture line for ExitScreen"},
        LayoutErrorCase{
            "picture shorter than the screen",
            "picture BootScreen b.ans 24\n" + Pictures.substr(Pictures.find("picture M")),
            "layout.txt:1", "ROWS \"24\""},
        LayoutErrorCase{"bank past 65,535 bytes", Pictures + "bank 1 410\n", "layout.txt:7",
                        "ROWS \"410\""},
        LayoutErrorCase{"bank twice", Pictures + "bank 1 20\nbank 1 30\n", "layout.txt:8", "twice"},
        LayoutErrorCase{"banks not from 1", Pictures + "bank 2 20\n", "layout.txt",
                        "bank 1 is missing"},
        LayoutErrorCase{"article in no bank",
                        Pictures + "lookup arti\nbank 1 20\narticle arti 1 2 0 20 a.ans\n",
                        "layout.txt:9", "no bank line for bank 2"},
        LayoutErrorCase{"article twice",
                        Pictures + "lookup arti\nbank 1 40\narticle arti 1 1 0 20 a.ans\n"
                                   "article arti 1 1 20 20 b.ans\n",
                        "layout.txt:10", "article arti 1 appears twice"},
        LayoutErrorCase{"article item 0",
                        Pictures + "lookup arti\nbank 1 20\narticle arti 0 1 0 20 a.ans\n",
                        "layout.txt:9", "ITEM \"0\""},
        LayoutErrorCase{"articles without lookup",
                        Pictures + "bank 1 20\narticle arti 1 1 0 20 a.ans\n", "layout.txt",
                        "need a lookup line"},
        LayoutErrorCase{"section not in lookup",
                        Pictures + "lookup intro\nbank 1 20\narticle arti 1 1 0 20 a.ans\n",
                        "layout.txt:9", "does not list section arti"},
        LayoutErrorCase{"lookup key twice", Pictures + "lookup intro arti intro\n", "layout.txt:7",
                        "key intro appears twice"},
        LayoutErrorCase{"second lookup", Pictures + "lookup intro\nlookup arti\n", "layout.txt:8",
                        "second lookup"}));

}  // namespace
