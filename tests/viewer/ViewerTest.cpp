// The article viewer through the real program, on the edition's own articles.
#include <gtest/gtest.h>

#include <cstring>

#include "art/Art.h"
#include "platform/Pc.h"
#include "screen/Screen.h"
#include "shell/State.h"
#include "support/Workspace.h"
#include "viewer/Viewer.h"

namespace {

using Headless::Frame;

// The keys that open an article from the start: menu item, then list entry, then Enter.
std::string OpenArticle(int menuItem, int entry) {
  // Both lists start on their first entry, so entry n takes n - 1 Downs: OpenArticle(3, 2) gives
  // "Down Down Enter Down Enter". There is no space at the end, so callers add one before further
  // keys.
  std::string keys;
  for (int i = 1; i < menuItem; i++) keys += "Down ";
  keys += "Enter ";
  for (int i = 1; i < entry; i++) keys += "Down ";
  return keys + "Enter";
}

// The article's stored rows from top on, as the window shows them.
std::string ArticleRows(const char* key, int item, int top, int rows) {
  // A row is 80 cells of character and attribute, 160 bytes. The string is built with its length
  // because the cells may hold NULs.
  ArticleLocation location{};
  EXPECT_TRUE(LocateArticle(key, item, location)) << key << " " << item;
  const std::uint8_t* bytes = ArticleBankBytes(location.Bank, location.Offset);
  return std::string(reinterpret_cast<const char*>(bytes) + top * 160,
                     static_cast<std::size_t>(rows) * 160);
}

// What the window should hold for the article at top: its rows, with the two marks over row 8.
std::string ExpectedWindow(const char* key, int item, int top) {
  // The marks are drawn over the article, so they replace the cells at columns 3 and 80 of the
  // window's first row, both with attribute 14. Without this the stored rows would not match the
  // screen.
  std::string window = ArticleRows(key, item, top, 17);
  window[2 * 2] = '/';
  window[2 * 2 + 1] = 14;
  window[79 * 2] = '.';
  window[79 * 2 + 1] = 14;
  return window;
}

// The last row shown and the height, as row 7 shows them.
std::string RowNumbers(const Frame& frame) {
  // Gives for example "017 111": the last row in the window, then the article's height, both three
  // digits wide.
  return frame.TextAt(53, 7, 3) + " " + frame.TextAt(57, 7, 3);
}

std::string Window(const Frame& frame) {
  // Skips screen rows 1 to 7 and takes the 17 rows from 8 to 24, in the same layout as
  // ExpectedWindow, so the two compare directly.
  return std::string(reinterpret_cast<const char*>(frame.Cells.data()) + 7 * 160, 17 * 160);
}

// Each test runs the program from its start in a fresh workspace, sends it keys and compares the
// captured frames with the article's stored bytes.
class Viewer : public ::testing::Test {
 protected:
  void SetUp() override { workspace.CopyBuiltProgram(); }
  // The frames of the waits after opening an article and typing the keys, one per key.
  std::vector<Frame> Steps(int menuItem, int entry, const std::string& keys) {
    // The first run only counts the frames that opening takes. The second repeats it with the keys
    // added, and the frames are cut from the last opening one. Element 0 is therefore the article
    // before any key, and element n the screen after the nth. This relies on both runs drawing the
    // same frames while opening.
    const auto opened = workspace.Run(OpenArticle(menuItem, entry));
    const auto result = workspace.Run(OpenArticle(menuItem, entry) + " " + keys);
    EXPECT_TRUE(result.RanOutOfKeys);
    return std::vector<Frame>(result.Frames.begin() + static_cast<long>(opened.Frames.size()) - 1,
                              result.Frames.end());
  }
  Workspace workspace;
};

TEST_F(Viewer, OpensAnArticleAtItsTop) {
  // With no keys, element 0 is the freshly opened article.
  const Frame frame = Steps(3, 1, "")[0];  // "inter" 1, 111 rows
  EXPECT_EQ(Window(frame), ExpectedWindow("inter", 1, 0));
  EXPECT_EQ(frame.TextAt(53, 7, 3), "017");
  EXPECT_EQ(frame.TextAt(57, 7, 3), "111");
  // 17 of 111 rows is 15.3 percent.
  EXPECT_EQ(frame.TextAt(13, 6, 5), " 15 %");
  EXPECT_EQ(frame.AttrAt(13, 6) & 0x0F, 3);
  EXPECT_EQ(frame.AttrAt(53, 7) & 0x0F, 7);
  // The program leaves its state behind after the run, so these must be read after Steps.
  const std::string author(State.ArticleAuthor.Chars, State.ArticleAuthor.Length);
  const std::string title(State.ArticleTitle.Chars, State.ArticleTitle.Length);
  EXPECT_EQ(frame.TextAt(5, 3, static_cast<int>(author.size())), author);
  EXPECT_EQ(frame.TextAt(5, 5, static_cast<int>(title.size())), title);
  EXPECT_EQ(frame.AttrAt(5, 3) & 0x0F, 7);
  // Rows 1-7 and 25 outside the written fields are the viewer picture.
  EXPECT_EQ(std::memcmp(frame.Cells.data() + 24 * 160, ViewerScreen.Bytes + 6 + 24 * 160, 160), 0);
  // The 6 bytes skipped are the picture's header of three words, which is not part of its cells.
  EXPECT_EQ(std::memcmp(frame.Cells.data(), ViewerScreen.Bytes + 6, 160), 0);
}

TEST_F(Viewer, PageDownAndPageUpStopAtTheFullWindows) {
  const auto down = Steps(3, 1, "PgDn PgDn PgDn PgDn PgDn PgDn PgDn Down");
  // The last full window starts at 111 - 17 = 94, so the page from 85 moves 9 rows, not 17. Eight
  // keys give nine frames, the first being the opened article.
  const int downTops[] = {0, 17, 34, 51, 68, 85, 94, 94, 94};
  for (std::size_t i = 0; i < down.size(); i++) {
    EXPECT_EQ(Window(down[i]), ExpectedWindow("inter", 1, downTops[i])) << i;
    // The bottom row is at least 17, so one leading zero is enough below 100.
    EXPECT_EQ(down[i].TextAt(53, 7, 3),
              (downTops[i] + 17 < 100 ? "0" : "") + std::to_string(downTops[i] + 17));
  }
  EXPECT_EQ(down.back().TextAt(13, 6, 5), "100 %");
  const auto up = Steps(3, 1, "End PgUp PgUp PgUp PgUp PgUp PgUp PgUp");
  // Five pages up from 94 reach 9, and the next one stops at 0 instead of going to -8.
  const int upTops[] = {0, 94, 77, 60, 43, 26, 9, 0, 0};
  for (std::size_t i = 0; i < up.size(); i++) {
    EXPECT_EQ(Window(up[i]), ExpectedWindow("inter", 1, upTops[i])) << i;
  }
}

TEST_F(Viewer, HomeEndAndTheLineKeys) {
  struct Case {
    const char* keys;
    int top;
  };
  // The capital letters act as keys because G, H, I, O, P and Q have the same codes as the second
  // byte of Home, Up, PgUp, End, Down and PgDn. So "Q H" goes down a page to 17 and up a line to
  // 16. Small letters and other keys change nothing.
  const Case cases[] = {{"End", 94},        {"Down Down End", 94},
                        {"End Home", 0},    {"Down Down Up", 1},
                        {"Up", 0},          {"End Down", 94},
                        {"O", 94},          {"P P", 2},
                        {"Q I", 0},         {"Q G", 0},
                        {"Q H", 16},        {"Q", 17},
                        {"o p q i g h", 0}, {"x Space 5", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Window(Steps(3, 1, c.keys).back()), ExpectedWindow("inter", 1, c.top)) << c.keys;
  }
}

TEST_F(Viewer, ArticlesOfSeventeenAndEighteenRows) {
  // Seventeen rows just fill the window, so its top stays at 0 whatever key is pressed.
  for (const char* keys : {"Down", "PgDn", "End", "Up", "Home", "PgUp"}) {
    const Frame frame = Steps(5, 1, keys).back();  // "asc11" 1, 17 rows
    EXPECT_EQ(Window(frame), ExpectedWindow("asc11", 1, 0)) << keys;
    EXPECT_EQ(RowNumbers(frame), "017 017") << keys;
    EXPECT_EQ(frame.TextAt(13, 6, 5), "100 %") << keys;
  }
  // With 18 rows there are only two tops, 0 and 1, so a page down moves a single row.
  for (const char* keys : {"Down", "PgDn", "End"}) {
    const Frame frame = Steps(1, 1, keys).back();  // "intro" 1, 18 rows
    EXPECT_EQ(Window(frame), ExpectedWindow("intro", 1, 1)) << keys;
    EXPECT_EQ(RowNumbers(frame), "018 018") << keys;
    EXPECT_EQ(frame.TextAt(13, 6, 5), "100 %") << keys;
  }
  // Back at the top, 17 of 18 rows is 94.4 percent, shown as 94.
  for (const char* keys : {"Down Up", "Down PgUp", "Down Home"}) {
    const Frame frame = Steps(1, 1, keys).back();
    EXPECT_EQ(Window(frame), ExpectedWindow("intro", 1, 0)) << keys;
    EXPECT_EQ(RowNumbers(frame), "017 018") << keys;
    EXPECT_EQ(frame.TextAt(13, 6, 5), " 94 %") << keys;
  }
}

TEST_F(Viewer, TheLastWindowOfABanksLastArticleEndsWithTheBank) {
  const Frame frame = Steps(2, 5, "End").back();  // "arti" 5, the last of bank 2
  ArticleLocation location{};
  ASSERT_TRUE(LocateArticle("arti", 5, location));
  // 60640 bytes are 379 rows of 160, the whole length of the bank.
  const std::uint8_t* bankEnd = ArticleBankBytes(location.Bank, 0) + 60640;
  // Screen row 8 is left out because the two marks cover part of it, which leaves the 16 rows from
  // 9 to 24. They must be the bank's last 16.
  EXPECT_EQ(std::memcmp(frame.Cells.data() + 8 * 160, bankEnd - 16 * 160, 16 * 160), 0);
  EXPECT_EQ(RowNumbers(frame), "066 066");
}

TEST_F(Viewer, EnterAndEscapeBothLeaveForTheList) {
  for (const char* key : {"Enter", "Esc"}) {
    const auto result = workspace.Run(OpenArticle(3, 2) + " " + key);
    ASSERT_TRUE(result.RanOutOfKeys) << key;
    // The list must come back on entry 2, the one opened, not on its first.
    EXPECT_EQ(result.Last().TextAt(10, 16, 4), "((02") << key;  // the list, on the same entry
  }
}

TEST_F(Viewer, KeysTypedWhileAStepDrawsAreLost) {
  // The plus signs join the three keys into one step, unlike keys parted by spaces. Only the first
  // takes effect, so the top ends at 1 and not 3.
  const auto steps = Steps(3, 1, "Down+Down+Down");
  EXPECT_EQ(Window(steps.back()), ExpectedWindow("inter", 1, 1));
}

TEST_F(Viewer, ShowPositionFields) {
  struct Case {
    int lines, top;
    const char* bottom;
    const char* height;
    const char* percent;
  };
  // The last row shown is top + 17, and the percentage is rounded to the nearest: 34 of 111 is
  // 30.6 and shows 31, 21 of 24 is 87.5 and shows 88. The last case has 22 of 17 rows, which is
  // held at 100 percent while the row number still shows 022.
  const Case cases[] = {{111, 0, "017", "111", " 15 %"},  {111, 17, "034", "111", " 31 %"},
                        {111, 94, "111", "111", "100 %"}, {18, 0, "017", "018", " 94 %"},
                        {18, 1, "018", "018", "100 %"},   {220, 0, "017", "220", "  8 %"},
                        {24, 4, "021", "024", " 88 %"},   {17, 5, "022", "017", "100 %"}};
  for (const Case& c : cases) {
    // Each case starts from a fresh machine, so a field left by the one before cannot pass for its
    // own.
    Pc::ResetMachine();
    ResetProgramState();
    StartConsole();
    Headless::Call(
        [&] { ShowPosition(static_cast<std::int16_t>(c.lines), static_cast<std::int16_t>(c.top)); },
        "/");
    const Frame frame = Headless::CaptureFrame();
    EXPECT_EQ(frame.TextAt(53, 7, 3), c.bottom) << c.lines << "/" << c.top;
    EXPECT_EQ(frame.TextAt(57, 7, 3), c.height) << c.lines << "/" << c.top;
    EXPECT_EQ(frame.TextAt(13, 6, 5), c.percent) << c.lines << "/" << c.top;
    // The colour must be back at light grey for whatever is written next.
    EXPECT_EQ(TextAttribute & 0x0F, 7);
  }
}

TEST_F(Viewer, AHeightOfZeroIsADivisionByZero) {
  Pc::ResetMachine();
  ResetProgramState();
  StartConsole();
  // The percentage divides by the height, and the program stops with runtime error 200, which the
  // call returns.
  EXPECT_EQ(Headless::Call([] { ShowPosition(0, 0); }, "/"), 200);
  const Frame frame = Headless::CaptureFrame();
  // The row number is written before the division, so it is already on the screen when the error
  // comes. The message then starts at column 59, straight after the two zeros.
  EXPECT_EQ(frame.TextAt(53, 7, 6), "017 00");
  EXPECT_EQ(frame.TextAt(59, 7, 31), "Runtime error 200 at 0003:00A4.");
}

}  // namespace

namespace {

// Every article of every section, opened from its list, paged to its end and closed again.
TEST(WholeIssue, EveryArticleOpensPagesToItsEndAndReturnsToItsEntry) {
  Workspace workspace;
  workspace.CopyBuiltProgram();
  // Indexed by menu item, which counts from 1, so the first element is unused. The rest add up to
  // the 43 articles expected below.
  const int counts[] = {0, 3, 8, 2, 8, 14, 8};
  std::string keys;
  int articles = 0;
  std::vector<std::string> entries;  // the entry each visit returns to, as the list numbers it
  for (int item = 1; item <= 6; item++) {
    keys += "Enter";
    for (int entry = 1; entry <= counts[item]; entry++) {
      keys += " Enter";  // open the current entry
      // Fourteen pages can move the top by 238 rows, enough to reach the end of an article of up
      // to 255 rows. Pages past the end change nothing.
      for (int page = 0; page < 14; page++) keys += " PgDn";
      keys += " Esc";  // back on the same entry
      // No Down after the last entry, as there is none to move to.
      if (entry < counts[item]) keys += " Down";
      entries.push_back((entry < 10 ? "0" : "") + std::to_string(entry));
      articles++;
    }
    // Leaves the list and moves to the next menu item. The space at the end parts this from the
    // next Enter, or from the closing Esc.
    keys += " Esc Down ";
  }
  const auto result = workspace.Run(keys + "Esc");
  EXPECT_EQ(articles, 43);
  ASSERT_EQ(result.ExitCode, 0) << Headless::FrameText(result.Last());
  // Each article's last page shows its height twice on row 7; the list after it, its entry.
  int endsSeen = 0;
  // Written as i + 1 < size because size() - 1 would wrap round to a huge number if there were no
  // frames.
  for (std::size_t i = 0; i + 1 < result.Frames.size(); i++) {
    const Frame& frame = result.Frames[i];
    const Frame& next = result.Frames[i + 1];
    // The viewer is known by its mark at column 3 of row 8, and the list by the "((" at its
    // current entry. Only a viewer frame directly followed by a list is an article's last page, so
    // the pages before it are not held to 100 percent.
    const bool inViewer = frame.CharAt(3, 8) == '/' && frame.AttrAt(3, 8) == 14;
    const bool nextIsList = next.TextAt(10, 16, 2) == "((";
    if (inViewer && nextIsList) {
      EXPECT_EQ(frame.TextAt(53, 7, 3), frame.TextAt(57, 7, 3)) << "frame " << i;
      EXPECT_EQ(frame.TextAt(13, 6, 5), "100 %") << "frame " << i;
      // Guards the index if more endings are seen than articles were visited; the count after the
      // loop then fails the test.
      if (endsSeen < static_cast<int>(entries.size())) {
        EXPECT_EQ(next.TextAt(12, 16, 2), entries[static_cast<std::size_t>(endsSeen)]) << i;
      }
      endsSeen++;
    }
  }
  EXPECT_EQ(endsSeen, 43);
}

}  // namespace
