// The index file reader the converter checks article heights with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "ans/IndexFile.h"

namespace {

// These four bytes form a line of their own, which makes an Entry five lines: marker, title,
// author, description and height.
const std::string Marker = "\x15\x1C\r\n";

// An entry's five lines.
std::string Entry(const std::string& title, const std::string& height) {
  return Marker + title + "\r\nmoth\r\nabout " + title + "\r\n" + height + "\r\n";
}

const std::string Banner = std::string(3, '\0') + "zol issue five\r\n";

Ans::IndexResult Parse(const std::string& text) {
  return Ans::ParseIndexFile(AnsTest::ToBytes(text));
}

TEST(IndexFile, ReadsSectionsAndEntriesInOrder) {
  const Ans::IndexResult result =
      Parse(Banner + "intro\r\n" + Entry("editorial", "18") + Entry("news", "37") + "bb5\r\n" +
            Entry("board", "220") + "\r\n");
  ASSERT_FALSE(result.ErrorLine.has_value()) << result.ErrorMessage;
  const Ans::IndexFile& index = result.Index;
  EXPECT_EQ(index.Banner, std::string(3, '\0') + "zol issue five");
  ASSERT_EQ(index.Sections.size(), 2u);
  const Ans::IndexSection* intro = index.Find("intro");
  // The pointer is dereferenced next, so a missing section has to end the test here.
  ASSERT_NE(intro, nullptr);
  ASSERT_EQ(intro->Entries.size(), 2u);
  EXPECT_EQ(intro->Entries[1].Title, "news");
  EXPECT_EQ(intro->Entries[1].Author, "moth");
  EXPECT_EQ(intro->Entries[1].Description, "about news");
  EXPECT_EQ(intro->Entries[1].Height, 37);
  // An entry's line is that of its marker, not of its title.
  EXPECT_EQ(intro->Entries[1].Line, 8u);
  ASSERT_NE(index.Find("bb5"), nullptr);
  EXPECT_EQ(index.Find("bb5")->Entries[0].Height, 220);
  EXPECT_EQ(index.Find("arti"), nullptr);
}

// An index file that must not read, and the line it fails at.
struct IndexErrorCase {
  const char* Name;
  std::string Text;
  std::size_t Line;
  const char* Message;
};

// GoogleTest prints a failing parameter with this. It has to stand in the type's own namespace to
// be found.
std::ostream& operator<<(std::ostream& out, const IndexErrorCase& c) {
  return out << c.Name;
}

class IndexFileError : public testing::TestWithParam<IndexErrorCase> {};

TEST_P(IndexFileError, NamesTheLine) {
  const IndexErrorCase& c = GetParam();
  const Ans::IndexResult result = Parse(c.Text);
  ASSERT_TRUE(result.ErrorLine.has_value());
  EXPECT_EQ(*result.ErrorLine, c.Line);
  EXPECT_THAT(result.ErrorMessage, testing::HasSubstr(c.Message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexFileError,
    testing::Values(
        IndexErrorCase{"empty file", "", 1, "empty"},
        IndexErrorCase{"bare LF", Banner + "intro\n", 2, "CR LF"},
        IndexErrorCase{"last line without CR LF", Banner + "intro", 2, "CR LF"},
        IndexErrorCase{"unknown key", Banner + "news\r\n", 2, "neither a section key"},
        IndexErrorCase{"entry before a key", Banner + Entry("x", "20"), 2, "before any section"},
        IndexErrorCase{"entry cut short", Banner + "arti\r\n" + Marker + "title\r\nauthor\r\n", 3,
                       "cut short"},
        IndexErrorCase{"height not a number", Banner + "arti\r\n" + Entry("x", "2O"), 7,
                       "not a height"},
        IndexErrorCase{"section twice", Banner + "arti\r\n" + Entry("x", "20") + "arti\r\n", 8,
                       "twice"},
        IndexErrorCase{"text after the ending empty line",
                       Banner + "arti\r\n" + Entry("x", "20") + "\r\ninter\r\n", 9,
                       "after the empty line"}));

}  // namespace
