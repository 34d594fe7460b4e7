// Checking the art files against the layout and the index, and the edition they make.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ArtFiles.h"
#include "ans/Edition.h"

namespace {

using AnsTest::AnsFile;
using AnsTest::SauceFields;

const std::string Esc = "\x1b[";
// The line that opens an index entry. It counts as a line of the file, so the positions expected
// for an entry are those of its marker.
const std::string Marker = "\x15\x1C\r\n";

// A SAUCE record for an 80-column file of the given rows.
SauceFields Rows(std::uint16_t lines) {
  SauceFields fields;
  // This must equal the rows the layout gives a picture; a different number is a problem of its
  // own, whatever the art draws.
  fields.Lines = lines;
  return fields;
}

// An index entry's five lines.
std::string IndexEntry(const std::string& title, int height) {
  return Marker + title + "\r\nmoth\r\nabout " + title + "\r\n" + std::to_string(height) + "\r\n";
}

// The files of a small edition, by path relative to its folder, starting out valid: five
// pictures, one bank holding intro 2 and then intro 1.
struct EditionFiles {
  // Each test changes its own copy in memory before anything is written, so a case can edit, add
  // or drop files freely.
  std::map<std::string, std::string> Files;

  EditionFiles() {
    // Spaces on a blue background in the boot picture's blank rows: blank areas allow them.
    Files["pictures/boot.ans"] = AnsFile(
        Esc + "1;33mBOOT" + Esc + "17;1H" + Esc + "44m    " + std::string(1, '\0'), Rows(25));
    Files["pictures/menu.ans"] = AnsFile(Esc + "36mMENU", Rows(25));
    // The list picture has 26 rows where the others have 25, which shows that the height comes
    // from the layout and is not fixed.
    Files["pictures/list.ans"] = AnsFile("LIST", Rows(26));
    Files["pictures/exit.ans"] = AnsFile("EXIT", Rows(25));
    Files["pictures/viewer.ans"] = AnsFile("VIEW", Rows(25));
    // The art draws a single row but takes up the 20 its record states; the rest of its place in
    // the bank stays blank.
    Files["articles/intro-01.ans"] = AnsFile("first article", Rows(20));
    Files["articles/intro-02.ans"] = AnsFile(Esc + "32msecond article", Rows(20));
    // An article line gives section, item, bank, first row, reserved rows and file. Intro 2 takes
    // rows 0 to 19 and intro 1 rows 20 to 39, which fills the bank's 40. They are stored in
    // reverse so that bank order and item order can be told apart.
    Files["layout.txt"] = Layout(
        "lookup intro\n"
        "bank 1 40\n"
        "article intro 2 1 0 20 articles/intro-02.ans\n"
        "article intro 1 1 20 20 articles/intro-01.ans\n");
    Files["index.dat"] =
        "zol issue five\r\nintro\r\n" + IndexEntry("one", 18) + IndexEntry("two", 20) + "\r\n";
  }

  // The layout: the pictures and a blank area on lines 1-6, then the given lines from line 7.
  static std::string Layout(const std::string& articles) {
    return "picture BootScreen pictures/boot.ans 25\n"
           "picture MenuScreen pictures/menu.ans 25\n"
           "picture ListScreen pictures/list.ans 26\n"
           "picture ExitScreen pictures/exit.ans 25\n"
           "picture ViewerScreen pictures/viewer.ans 25\n"
           "blank BootScreen 1 17 80 25\n" +
           articles;
  }

  // Replaces the first occurrence of text in a file.
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string& text = Files.at(file);
    const std::size_t at = text.find(from);
    // A pattern that no longer occurs fails the test here, instead of loading an unchanged edition
    // and blaming the loader.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
};

// Writes the files into a scratch folder and loads the edition from there.
class EditionLoad : public testing::Test {
 protected:
  bool Load(const EditionFiles& files) {
    // Files removed from the map are simply not written, which is how a case makes one missing.
    for (const auto& [path, bytes] : files.Files) folder_.Write(path, bytes);
    return Ans::LoadEdition(folder_.File("layout.txt"), folder_.File("index.dat"), edition_,
                            problems_);
  }

  // gtest builds a new fixture object for each test, so the folder, edition and problem list start
  // out empty every time.
  AnsTest::ScratchFolder folder_;
  Ans::Edition edition_;
  std::vector<Ans::Diagnostic> problems_;
};

TEST_F(EditionLoad, StoresPicturesBanksAndLocator) {
  // The message is evaluated only if the check fails, so problems_[0] is not touched after a good
  // load.
  ASSERT_TRUE(Load(EditionFiles())) << problems_[0].Text();
  ASSERT_EQ(edition_.Pictures.size(), 5u);
  EXPECT_EQ(edition_.Pictures[0].Name, "BootScreen");
  EXPECT_EQ(edition_.Pictures[2].Name, "ListScreen");
  EXPECT_EQ(edition_.Pictures[2].Rows, 26);
  // A row is 80 cells of two bytes, character then attribute. All 26 rows are stored although
  // "LIST" draws on only one.
  EXPECT_EQ(edition_.Pictures[2].Cells.size(), 26u * 160u);
  EXPECT_EQ(edition_.Pictures[4].Name, "ViewerScreen");
  // Boot: "BOOT" in yellow, and cell (5,1) never drawn.
  const Ans::Bytes& boot = edition_.Pictures[0].Cells;
  EXPECT_EQ(boot[0], 'B');
  // Yellow is 6 and bold adds 8, giving 0x0E.
  EXPECT_EQ(boot[1], 0x0E);
  EXPECT_EQ(boot[8], 0x00);
  EXPECT_EQ(boot[9], 0x07);

  ASSERT_EQ(edition_.Banks.size(), 1u);
  const Ans::StoredBank& bank = edition_.Banks[0];
  EXPECT_EQ(bank.Number, 1);
  EXPECT_EQ(bank.Rows, 40);
  ASSERT_EQ(bank.Cells.size(), 40u * 160u);
  EXPECT_EQ(bank.Cells[0], 's');  // intro 2 first
  EXPECT_EQ(bank.Cells[1], 0x02);
  // Row 20 starts at byte 20 * 160 = 3200, the same offset the locator must give for intro 1.
  EXPECT_EQ(bank.Cells[20 * 160], 'f');  // then intro 1 from row 20

  ASSERT_EQ(edition_.Locator.size(), 2u);
  // The locator goes by item number while the bank keeps the layout's order, so item 1 comes first
  // here although its offset is the higher one.
  EXPECT_EQ(edition_.Locator[0].Key, "intro");
  EXPECT_EQ(edition_.Locator[0].Item, 1);
  EXPECT_EQ(edition_.Locator[0].Bank, 1);
  EXPECT_EQ(edition_.Locator[0].Offset, 20 * 160);
  EXPECT_EQ(edition_.Locator[0].RowsReserved, 20);
  EXPECT_EQ(edition_.Locator[1].Item, 2);
  EXPECT_EQ(edition_.Locator[1].Offset, 0);
}

TEST_F(EditionLoad, PicturesAloneMakeNoBanks) {
  EditionFiles files;
  // The index still lists two intro entries. With no lookup or article lines they are not counted
  // as missing articles.
  files.Files["layout.txt"] = EditionFiles::Layout("");
  ASSERT_TRUE(Load(files)) << problems_[0].Text();
  EXPECT_EQ(edition_.Pictures.size(), 5u);
  EXPECT_TRUE(edition_.Banks.empty());
  EXPECT_TRUE(edition_.Locator.empty());
}

// One thing wrong with the edition, and the problem it must cause: where (relative to the
// edition's folder) and what.
struct EditionCase {
  const char* Name;
  // Applied to a valid edition, so the reported problem can be traced to this one change.
  std::function<void(EditionFiles&)> Change;
  // May end in a line, or a line and column, such as "layout.txt:10"; the scratch folder's path is
  // put in front of it.
  std::string Where;
  const char* Message;
};

std::ostream& operator<<(std::ostream& out, const EditionCase& c) {
  return out << c.Name;
}

// EditionLoad already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class EditionProblem : public EditionLoad, public testing::WithParamInterface<EditionCase> {};

TEST_P(EditionProblem, IsReported) {
  const EditionCase& c = GetParam();
  EditionFiles files;
  c.Change(files);
  EXPECT_FALSE(Load(files));
  const std::string where = folder_.File(c.Where);
  // One change can cause several problems, so the expected one need only be among them. Its place
  // must match exactly, its message only in part.
  const bool found = std::any_of(problems_.begin(), problems_.end(), [&](const Ans::Diagnostic& d) {
    return d.Where == where && d.Message.find(c.Message) != std::string::npos;
  });
  std::string reported;
  for (const Ans::Diagnostic& problem : problems_) reported += problem.Text() + "\n";
  EXPECT_TRUE(found) << "expected " << where << ": ..." << c.Message << "...\nreported:\n"
                     << reported;
}

INSTANTIATE_TEST_SUITE_P(
    ArtFiles, EditionProblem,
    testing::Values(EditionCase{"drawing in a blank area",
                                [](EditionFiles& f) {
                                  // The colon is 0x3A and lands inside the blank area of rows 17
                                  // to 25. The spaces and NUL already drawn on row 17 are allowed
                                  // there.
                                  f.Replace("pictures/boot.ans", "BOOT", "BOOT" + Esc + "23;41H:");
                                },
                                "pictures/boot.ans",
                                "BootScreen draws 0x3A at column 41, row 23, in the blank area"},
                    EditionCase{"SAUCE lines differ from the layout's rows",
                                [](EditionFiles& f) {
                                  // Replaces the whole file, so the art is fine and only the 24 in
                                  // its record disagrees with the layout's 25.
                                  f.Files["pictures/menu.ans"] = AnsFile("MENU", Rows(24));
                                },
                                "pictures/menu.ans", "gives 24 lines"},
                    EditionCase{"drawing below the rows",
                                [](EditionFiles& f) {
                                  // The record agrees with the layout here; it is the drawn cell
                                  // on row 26 that goes too far.
                                  f.Files["pictures/exit.ans"] = AnsFile(Esc + "26;1Hx", Rows(25));
                                },
                                "pictures/exit.ans", "draws down to row 26, below its 25 rows"},
                    EditionCase{"no SAUCE record",
                                [](EditionFiles& f) { f.Files["pictures/list.ans"] = "LIST\r\n"; },
                                "pictures/list.ans", "no SAUCE record"},
                    EditionCase{"width other than 80",
                                [](EditionFiles& f) {
                                  SauceFields wide = Rows(25);
                                  // The line count stays right, so the width is the only thing
                                  // wrong.
                                  wide.Width = 132;
                                  f.Files["pictures/exit.ans"] = AnsFile("EXIT", wide);
                                },
                                "pictures/exit.ans", "SAUCE width is 132"},
                    EditionCase{"empty title",
                                [](EditionFiles& f) {
                                  SauceFields untitled = Rows(25);
                                  // The record stores this as 35 spaces. The author case below
                                  // likewise ends up as a field of spaces, so a blank field must
                                  // count as empty.
                                  untitled.Title = "";
                                  f.Files["pictures/viewer.ans"] = AnsFile("VIEW", untitled);
                                },
                                "pictures/viewer.ans", "title is empty"},
                    EditionCase{"empty author",
                                [](EditionFiles& f) {
                                  SauceFields anonymous = Rows(20);
                                  anonymous.Author = "   ";
                                  f.Files["articles/intro-01.ans"] = AnsFile("x", anonymous);
                                },
                                "articles/intro-01.ans", "author is empty"},
                    EditionCase{"file missing",
                                [](EditionFiles& f) { f.Files.erase("pictures/exit.ans"); },
                                "pictures/exit.ans", "cannot read the file"},
                    EditionCase{"art that does not decode",
                                [](EditionFiles& f) {
                                  f.Files["articles/intro-01.ans"] =
                                      AnsFile("line one\r\nx" + Esc + "K", Rows(20));
                                },
                                "articles/intro-01.ans:2:4", "unsupported escape sequence ESC[K"}));

INSTANTIATE_TEST_SUITE_P(
    Banks, EditionProblem,
    testing::Values(
        EditionCase{
            "FIRST differs from the heights before it",
            [](EditionFiles& f) { f.Replace("layout.txt", "intro 1 1 20 20", "intro 1 1 21 20"); },
            "layout.txt:10",
            "starts at row 20 of bank 1 after the articles before it, not at FIRST 21"},
        EditionCase{
            "article taller than reserved",
            [](EditionFiles& f) { f.Files["articles/intro-02.ans"] = AnsFile("second", Rows(21)); },
            "layout.txt:10", "starts at row 21 of bank 1"},
        EditionCase{"articles do not fill the bank",
                    [](EditionFiles& f) { f.Replace("layout.txt", "bank 1 40", "bank 1 41"); },
                    "layout.txt:8", "fill 40 rows, not its 41"}));

INSTANTIATE_TEST_SUITE_P(
    Index, EditionProblem,
    testing::Values(
        EditionCase{"index height above reserved",
                    [](EditionFiles& f) {
                      f.Replace("index.dat", "two\r\nmoth\r\nabout two\r\n20",
                                "two\r\nmoth\r\nabout two\r\n21");
                    },
                    "index.dat:8", "intro 2 is 21 rows high, more than the 20 rows reserved"},
        EditionCase{"index height below the page",
                    [](EditionFiles& f) { f.Replace("index.dat", "18\r\n", "16\r\n"); },
                    "index.dat:3", "intro 1 is 16 rows high, less than the viewer's page of 17"},
        EditionCase{"index entry without an article",
                    [](EditionFiles& f) {
                      f.Replace("index.dat", "\r\n\r\n", "\r\n" + IndexEntry("three", 18) + "\r\n");
                    },
                    "index.dat:13", "intro 3 has no article line"},
        EditionCase{"article without an index entry",
                    [](EditionFiles& f) {
                      f.Files["index.dat"] = "zol\r\nintro\r\n" + IndexEntry("one", 18) + "\r\n";
                    },
                    "layout.txt:9", "has 1 entries, none for intro 2"},
        EditionCase{
            "lookup section missing from the index",
            [](EditionFiles& f) { f.Replace("layout.txt", "lookup intro", "lookup intro arti"); },
            "layout.txt:7", "the index has no section arti"},
        EditionCase{"index section missing from the lookup",
                    [](EditionFiles& f) {
                      // Adds a second section after the last intro entry. It is reported on the
                      // layout's lookup line, which has to name the same sections as the index.
                      f.Replace("index.dat", "\r\n\r\n",
                                "\r\narti\r\n" + IndexEntry("a", 18) + "\r\n");
                    },
                    "layout.txt:7", "does not list section arti"},
        EditionCase{"index file that does not read",
                    [](EditionFiles& f) { f.Replace("index.dat", "intro\r\n", "intr0\r\n"); },
                    "index.dat:2", "neither a section key"},
        EditionCase{"layout problem",
                    [](EditionFiles& f) { f.Replace("layout.txt", "bank 1 40", "bank 1"); },
                    "layout.txt:8", "bank N ROWS"}));

}  // namespace
