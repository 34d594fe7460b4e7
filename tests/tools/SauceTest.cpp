// SAUCE records: the fields the converter reads, the comment block, and files without a record.
#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "ans/AnsiArt.h"

namespace {

using AnsTest::AnsFile;
using AnsTest::DecodeOk;
using AnsTest::SauceFields;

TEST(Sauce, ReadsTheFieldsWithoutTheirPadding) {
  SauceFields fields;
  fields.Title = "zol #5 boot screen";
  fields.Author = "moth";
  fields.Group = "zol staff";
  fields.Date = "19960415";
  fields.Lines = 100;
  fields.Flags = 0x01;
  // The colour of the text does not matter here; the art is only there to show that it still
  // decodes beside a full record.
  const Ans::Artwork art = DecodeOk(AnsFile("hello\r\n", fields));
  ASSERT_TRUE(art.Sauce.has_value());
  EXPECT_EQ(art.Sauce->Title, "zol #5 boot screen");
  EXPECT_EQ(art.Sauce->Author, "moth");
  EXPECT_EQ(art.Sauce->Group, "zol staff");
  EXPECT_EQ(art.Sauce->Date, "19960415");
  // The test does not set the width, nor the data and file types checked below; they come from
  // what the helper writes by itself.
  EXPECT_EQ(art.Sauce->Width, 80);
  EXPECT_EQ(art.Sauce->Lines, 100);
  EXPECT_EQ(art.Sauce->Flags, 0x01);
  // The same flags byte as above, read as a yes or no: 0x01 means bright backgrounds instead of
  // blinking.
  EXPECT_TRUE(art.Sauce->IceColours());
  EXPECT_EQ(art.Sauce->DataType, 1);
  EXPECT_EQ(art.Sauce->FileType, 1);
  EXPECT_TRUE(art.Sauce->Comments.empty());
  EXPECT_EQ(art.Cells.At(5, 1).Character, 'o');
}

TEST(Sauce, TrimsNulPaddingAndAcceptsABlankDate) {
  SauceFields fields;
  // Ten letters and three NULs; the length 13 is given because the NULs would otherwise end the
  // string.
  fields.Title = std::string("nul padded\0\0\0", 13);
  fields.Date = "";
  const Ans::Artwork art = DecodeOk(AnsFile("x", fields));
  ASSERT_TRUE(art.Sauce.has_value());
  EXPECT_EQ(art.Sauce->Title, "nul padded");
  EXPECT_EQ(art.Sauce->Date, "");
  EXPECT_FALSE(art.Sauce->IceColours());
}

TEST(Sauce, ReadsTheCommentBlock) {
  SauceFields fields;
  fields.Comments = {"drawn for zol issue five", "greets to the ochre crew"};
  const Ans::Artwork art = DecodeOk(AnsFile("x", fields));
  ASSERT_TRUE(art.Sauce.has_value());
  // Comparing the whole list checks the order and number of the lines as well as their text.
  EXPECT_EQ(art.Sauce->Comments, fields.Comments);
  EXPECT_EQ(art.Sauce->Title, "test art");
}

TEST(Sauce, FilesWithoutARecordDecode) {
  const Ans::Artwork noCtrlZ = DecodeOk("ab\r\ncd\r\n");
  EXPECT_FALSE(noCtrlZ.Sauce.has_value());
  // The CR LF after "cd" does not start a third row.
  EXPECT_EQ(noCtrlZ.Cells.Rows(), 2);
  // Ctrl-Z ends the art, but nothing follows it, so there is no record to read.
  const Ans::Artwork bareCtrlZ = DecodeOk("ab\x1a");
  EXPECT_FALSE(bareCtrlZ.Sauce.has_value());
  EXPECT_EQ(bareCtrlZ.Cells.At(2, 1).Character, 'b');
}

TEST(Sauce, CtrlZEndsTheArtBeforeTheRecord) {
  const Ans::Artwork art = DecodeOk(AnsFile("ab", {}));
  EXPECT_EQ(art.Cells.Rows(), 1);
  EXPECT_EQ(art.Cells.At(2, 1).Character, 'b');
  // The cell after "b" is still a default one, so no byte of the Ctrl-Z or the record was drawn.
  EXPECT_EQ(art.Cells.At(3, 1), Ans::Cell{});
}

}  // namespace
