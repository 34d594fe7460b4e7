// The index readers over small index files written by the test, and over the edition's own.
#include <gtest/gtest.h>

#include <initializer_list>

#include "edition/Edition.h"
#include "index/IndexReaders.h"
#include "platform/Pc.h"
#include "shell/State.h"
#include "support/Workspace.h"

namespace {

// Each entry in the test indexes opens with this line; title, author, description and height
// follow, a line each.
const std::string Sep = "\x15\x1C";

// Lines joined with CR LF ends.
std::string Lines(std::initializer_list<std::string> lines) {
  // Every line gets its CR LF, the last one too, so a case can append "\x1A" or more lines to the
  // result and still have whole lines before it.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The string is built from Length, not up to a terminator. Titles and authors come in texts of 30
// characters, descriptions in texts of 78, hence the second overload.
std::string Text(const BoundedText<30>& text) {
  return std::string(text.Chars, text.Length);
}
std::string Text(const BoundedText<78>& text) {
  return std::string(text.Chars, text.Length);
}

// The readers take no arguments: they find the section key, the count or choice and the index file
// in the global State and leave their results there. The fixture sets these up, runs a reader in
// the workspace folder and turns the results into strings.
class IndexReaders : public ::testing::Test {
 protected:
  // The tests with case tables also call this by hand before each case, because gtest runs it just
  // once per test. The binding must come after the reset and before either reader is called.
  void SetUp() override {
    Pc::ResetMachine();
    ResetProgramState();
    BindTextFile(State.IndexFile, IndexFileName);
  }
  // Runs LoadSectionList for the key over the index; returns the exit code (-1: it returned).
  int LoadList(const std::string& index, const char* key, int count) {
    // Each call writes the index file first, so cases can share one workspace folder. State is not
    // reset here: a second call sees what the first left in the slots.
    workspace.WriteFile(IndexFileName, index);
    State.SectionKey.Assign(key);
    State.EntryCount = static_cast<std::uint8_t>(count);
    return Headless::Call(LoadSectionList, workspace.Path());
  }
  // The counterpart of LoadList for a single entry. The choice counts from 1 after the key's line,
  // and the result lands in ArticleTitle, ArticleAuthor and ArticleLines.
  int LoadEntry(const std::string& index, const char* key, int choice) {
    workspace.WriteFile(IndexFileName, index);
    State.SectionKey.Assign(key);
    State.Choice = static_cast<std::uint8_t>(choice);
    return Headless::Call(LoadArticleEntry, workspace.Path());
  }
  // Titles 1..n as one text, "|" between them.
  static std::string TitleList(int n) {
    // Slots are numbered from 1. An empty slot still gets its "|", so a missing title cannot shift
    // the ones after it.
    std::string all;
    for (int k = 1; k <= n; k++) all += (k > 1 ? "|" : "") + Text(State.Titles[k]);
    return all;
  }
  // Marks the slots so that one the reader never wrote still reads "old" and differs from one it
  // wrote as empty. It has to follow SetUp, which resets the program's state.
  static void Prefill() {
    for (int k = 1; k <= 20; k++) State.Titles[k].Assign("old");
  }
  Workspace workspace;
};

TEST_F(IndexReaders, SectionListReadsTitlesAndDescriptionsOfItsSection) {
  const std::string index =
      Lines({"banner", "intro", Sep, "one", "a1", "first", "18", Sep, "two", "a2", "second", "37",
             "arti", Sep, "three", "a3", "third", "20"});
  EXPECT_EQ(LoadList(index, "intro", 2), -1);
  EXPECT_EQ(TitleList(2), "one|two");
  EXPECT_EQ(Text(State.Descriptions[2]), "second");
  EXPECT_EQ(LoadList(index, "arti", 1), -1);
  EXPECT_EQ(TitleList(2), "three|two");  // slot 2 keeps what the earlier section left there
}

TEST_F(IndexReaders, SectionListCases) {
  const std::string long40(40, 't');
  const std::string long100(100, 'd');
  struct Case {
    const char* what;
    std::string index;
    const char* key;
    int count;
    // Always three slots, whatever the count, so a write past the count shows up too.
    std::string titles;  // Titles 1-3 afterwards, slots prefilled with "old"
  };
  // The count and the end marks decide together where a list stops. With count 2, "x" followed by
  // the line "arti" goes on to the next separator and takes "y" as slot 2; an EOS line before
  // "arti" leaves slot 2 "old". As an author, EOS still lets its own entry be stored, so "x" stays
  // and "y" is not read.
  const Case cases[] = {
      {"a title is cut to 30, the author still read from the next line",
       Lines({"b", "intro", Sep, long40, "auth", long100, "1", Sep, "next", "a", "d", "1"}),
       "intro", 2, std::string(30, 't') + "|next|old"},
      {"keys compare exactly",
       Lines({"b", "Intro", Sep, "x", "a", "d", "1", "intro ", Sep, "y", "a", "d", "1"}), "intro",
       1, "old|old|old"},
      {"a key on the last line has no entries", Lines({"b", Sep, "x", "a", "d", "1", "intro"}),
       "intro", 3, "old|old|old"},
      {"an author EOS ends the list after its own entry",
       Lines({"b", "intro", Sep, "x", "EOS", "d", "1", Sep, "y", "a", "d", "1"}), "intro", 3,
       "x|old|old"},
      {"an author EOF ends it too",
       Lines({"b", "intro", Sep, "x", "EOF", "d", "1", Sep, "y", "a", "d", "1"}), "intro", 3,
       "x|old|old"},
      {"a title or description EOS does not",
       Lines({"b", "intro", Sep, "EOS", "a", "EOS", "1", Sep, "y", "a", "d", "1"}), "intro", 2,
       "EOS|y|old"},
      {"without EOS the list runs on into the next section",
       Lines({"b", "intro", Sep, "x", "a", "d", "1", "arti", Sep, "y", "a", "d", "1"}), "intro", 2,
       "x|y|old"},
      {"an EOS line stops that",
       Lines({"b", "intro", Sep, "x", "a", "d", "1", "EOS", "arti", Sep, "y", "a", "d", "1"}),
       "intro", 2, "x|old|old"},
      {"a missing key stops at an EOF line and reads the entries behind it",
       Lines({"b", "arti", Sep, "x", "a", "d", "1", "EOF", Sep, "y", "a", "d", "1"}), "intro", 1,
       "y|old|old"},
      {"a 0x1A ends the text",
       Lines({"b", "intro", Sep, "x", "a", "d", "1"}) + "\x1A" + Lines({Sep, "y", "a", "d", "1"}),
       "intro", 2, "x|old|old"},
      {"LF-only line ends make one line, so no section is found",
       "b\nintro\n" + Sep + "\nx\na\nd\n1\n", "intro", 1, "old|old|old"},
      {"no more slots than the count are written",
       Lines({"b", "intro", Sep, "x", "a", "d", "1", Sep, "y", "a", "d", "1"}), "intro", 1,
       "x|old|old"},
  };
  for (const Case& c : cases) {
    SetUp();
    Prefill();
    EXPECT_EQ(LoadList(c.index, c.key, c.count), -1) << c.what;
    EXPECT_EQ(TitleList(3), c.titles) << c.what;
  }
  // The description of the first case keeps its first 78 characters.
  SetUp();
  // The first case's description is 100 characters long, so 22 of them must be dropped.
  LoadList(cases[0].index, "intro", 1);
  EXPECT_EQ(Text(State.Descriptions[1]), std::string(78, 'd'));
}

TEST_F(IndexReaders, ArticleEntryCases) {
  struct Case {
    const char* what;
    std::string index;
    const char* key;
    int choice;
    const char* title;
    const char* author;
    // One field serves both outcomes, as a height is a byte from 0 to 255 and never negative: -106
    // expects the reader to end the program with exit code 106.
    int lines;  // ArticleLines, or -code for a run-time error
  };
  // A height is read as a signed 32-bit number, and its low byte is kept: 300 - 256 = 44, -1 gives
  // 255, 2147483647 gives 255 and -2147483648 gives 0. One more than the largest, 2147483648, is
  // an error. Text that is no number is an error as well, but a file that ends before the height
  // gives 0. Unlike the list reader, this one passes EOS and EOF lines while it searches and
  // counts.
  const Case cases[] = {
      {"a plain entry",
       Lines({"b", "intro", Sep, "t1", "a1", "d1", "18", Sep, "t2", "a2", "d2", "37"}), "intro", 2,
       "t2", "a2", 37},
      {"blank lines before the height", Lines({"b", "intro", Sep, "t", "a", "d", "", "  ", "17"}),
       "intro", 1, "t", "a", 17},
      {"a plus sign", Lines({"b", "intro", Sep, "t", "a", "d", "+17"}), "intro", 1, "t", "a", 17},
      {"a number, a blank and words", Lines({"b", "intro", Sep, "t", "a", "d", "12 rows"}), "intro",
       1, "t", "a", 12},
      {"hexadecimal", Lines({"b", "intro", Sep, "t", "a", "d", "$1F"}), "intro", 1, "t", "a", 31},
      {"lower-case hexadecimal", Lines({"b", "intro", Sep, "t", "a", "d", "$1f"}), "intro", 1, "t",
       "a", 31},
      {"300 keeps its low byte", Lines({"b", "intro", Sep, "t", "a", "d", "300"}), "intro", 1, "t",
       "a", 44},
      {"-1 keeps its low byte", Lines({"b", "intro", Sep, "t", "a", "d", "-1"}), "intro", 1, "t",
       "a", 255},
      {"the largest number", Lines({"b", "intro", Sep, "t", "a", "d", "2147483647"}), "intro", 1,
       "t", "a", 255},
      {"the smallest number", Lines({"b", "intro", Sep, "t", "a", "d", "-2147483648"}), "intro", 1,
       "t", "a", 0},
      {"a number out of range", Lines({"b", "intro", Sep, "t", "a", "d", "2147483648"}), "intro", 1,
       "t", "a", -106},
      {"258 zeros before the number",
       Lines({"b", "intro", Sep, "t", "a", "d", std::string(258, '0') + "18"}), "intro", 1, "t",
       "a", 18},
      {"a signed hexadecimal number behind 300 zeros",
       Lines({"b", "intro", Sep, "t", "a", "d", "-$" + std::string(300, '0') + "1"}), "intro", 1,
       "t", "a", 255},
      {"a long run out of range",
       Lines({"b", "intro", Sep, "t", "a", "d", std::string(250, '0') + std::string(20, '9')}),
       "intro", 1, "t", "a", -106},
      {"a long run of letters", Lines({"b", "intro", Sep, "t", "a", "d", std::string(300, 'x')}),
       "intro", 1, "t", "a", -106},
      {"a long number that turns into letters at its end",
       Lines({"b", "intro", Sep, "t", "a", "d", std::string(299, '0') + "x"}), "intro", 1, "t", "a",
       -106},
      {"digits run into letters", Lines({"b", "intro", Sep, "t", "a", "d", "12abc"}), "intro", 1,
       "t", "a", -106},
      {"a lone sign", Lines({"b", "intro", Sep, "t", "a", "d", "-"}), "intro", 1, "t", "a", -106},
      {"no height: the next title is read as one",
       Lines({"b", "intro", Sep, "t", "a", "d", Sep, "next", "a", "d", "9"}), "intro", 1, "t", "a",
       -106},
      {"the last entry without a height", Lines({"b", "intro", Sep, "t", "a", "d"}), "intro", 1,
       "t", "a", 0},
      {"a choice past the section counts on into the next",
       Lines(
           {"b", "intro", Sep, "t1", "a1", "d1", "18", "EOS", "arti", Sep, "t2", "a2", "d2", "20"}),
       "intro", 2, "t2", "a2", 20},
      {"a choice past the file", Lines({"b", "intro", Sep, "t1", "a1", "d1", "18"}), "intro", 5, "",
       "", 0},
      {"a missing key", Lines({"b", "intro", Sep, "t1", "a1", "d1", "18"}), "bb5", 1, "", "", 0},
      {"EOF does not stop the search", Lines({"b", "EOF", "bb5", Sep, "t1", "a1", "d1", "19"}),
       "bb5", 1, "t1", "a1", 19},
      {"a 0x1A ends the text", Lines({"b", "intro", Sep, "t1", "a1"}) + "\x1A" + Lines({"d", "5"}),
       "intro", 1, "t1", "a1", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    const int exitCode = LoadEntry(c.index, c.key, c.choice);
    if (c.lines < 0) {
      // After a run-time error only the exit code is compared; the title and author in such a row
      // are not checked.
      EXPECT_EQ(exitCode, -c.lines) << c.what;
      continue;
    }
    EXPECT_EQ(exitCode, -1) << c.what;
    EXPECT_EQ(Text(State.ArticleTitle), c.title) << c.what;
    EXPECT_EQ(Text(State.ArticleAuthor), c.author) << c.what;
    EXPECT_EQ(State.ArticleLines, c.lines) << c.what;
  }
}

// No index is written here, so the workspace has no such file and both readers must end with code
// 2.
TEST_F(IndexReaders, AMissingIndexFileIsFileNotFound) {
  State.SectionKey.Assign("intro");
  State.EntryCount = 3;
  EXPECT_EQ(Headless::Call(LoadSectionList, workspace.Path()), 2);
  EXPECT_EQ(Headless::Call(LoadArticleEntry, workspace.Path()), 2);
}

TEST_F(IndexReaders, TheEditionsIndexHoldsEverySectionWithItsHeights) {
  struct Section {
    const char* key;
    // Item 1 is heights[0]. The number of heights is also the count handed to the list reader. All
    // of them fit in a byte, the largest being 220, so ArticleLines holds them whole.
    std::vector<int> heights;
  };
  const Section sections[] = {
      {"intro", {18, 37, 35}},
      {"arti", {48, 190, 47, 76, 66, 220, 195, 79}},
      {"inter", {111, 17}},
      {"packs", {128, 37, 103, 42, 47, 115, 80, 127}},
      {"asc11", {17, 21, 18, 17, 18, 24, 17, 24, 19, 22, 17, 18, 17, 24}},
      {"bb5", {18, 48, 17, 23, 22, 18, 96, 18}},
  };
  const std::string index = EditionIndex();
  ASSERT_EQ(index.size(), static_cast<std::size_t>(IndexFileLength));
  for (const Section& section : sections) {
    const int count = static_cast<int>(section.heights.size());
    ASSERT_EQ(LoadList(index, section.key, count), -1) << section.key;
    for (int item = 1; item <= count; item++) {
      // Titles and Descriptions come from the one LoadList call above, so this relies on LoadEntry
      // for the earlier items leaving both arrays alone.
      const std::string listed = Text(State.Titles[item]);
      EXPECT_FALSE(listed.empty()) << section.key << " " << item;
      // The limits here and on the next line lie below the 30 and 78 characters the fields hold,
      // so a text cut off at its field's end would fail.
      EXPECT_LE(listed.size(), 18u) << section.key << " " << item;
      EXPECT_LE(State.Descriptions[item].Length, 70) << section.key << " " << item;
      ASSERT_EQ(LoadEntry(index, section.key, item), -1);
      // Both readers must agree on which entry has this number, the list by its slot and the entry
      // reader by its choice.
      EXPECT_EQ(Text(State.ArticleTitle), listed) << section.key << " " << item;
      EXPECT_FALSE(Text(State.ArticleAuthor).empty()) << section.key << " " << item;
      EXPECT_EQ(State.ArticleLines, section.heights[static_cast<std::size_t>(item - 1)])
          << section.key << " " << item;
    }
  }
}

}  // namespace
