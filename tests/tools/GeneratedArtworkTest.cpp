// The C++ that `ansconv generate` writes for the fixture edition, compiled and linked: the
// pictures' headers and cells, the banks and the locator, as the program will see them. Built
// twice: with the fixture's banks (ZOL_FIXTURE_HAS_BANKS 1) and from its pictures-only layout.
#include <gtest/gtest.h>

#include <cstring>

#include "art/Artwork.h"

namespace {

constexpr std::size_t HeaderBytes = 6;

// A 16-bit word of a picture's header.
int HeaderWord(const ScreenImage& image, int index) {
  return image.Bytes[2 * index] | (image.Bytes[2 * index + 1] << 8);
}

// The cell of a picture at a column and row (from 1): character and attribute.
std::pair<int, int> CellOf(const ScreenImage& image, int column, int row) {
  const std::uint8_t* cell = image.Bytes + HeaderBytes + ((row - 1) * 80 + (column - 1)) * 2;
  return {cell[0], cell[1]};
}

// The text of `length` cells of a picture from a column and row.
std::string TextOf(const std::uint8_t* cells, int length) {
  std::string text;
  for (int at = 0; at < length; at++) text += static_cast<char>(cells[at * 2]);
  return text;
}

// One fixture picture: its image, height, first word and attribute.
struct PictureCase {
  const ScreenImage* Image;
  int Rows;
  const char* Word;
  int Attribute;
};

TEST(GeneratedArtwork, PicturesHaveTheirHeadersAndCells) {
  const PictureCase pictures[] = {{&BootScreen, 27, "Boot", 0x0E},
                                  {&MenuScreen, 25, "Menu", 0x1F},
                                  {&ListScreen, 26, "List", 0x03},
                                  {&ExitScreen, 25, "Exit", 0x84},
                                  {&ViewerScreen, 30, "View", 0x20}};
  for (const PictureCase& picture : pictures) {
    const ScreenImage& image = *picture.Image;
    EXPECT_EQ(HeaderWord(image, 0), 80) << picture.Word;
    EXPECT_EQ(HeaderWord(image, 1), picture.Rows) << picture.Word;
    EXPECT_EQ(HeaderWord(image, 2), 80 * picture.Rows * 2) << picture.Word;
    EXPECT_EQ(TextOf(image.Bytes + HeaderBytes, 4), picture.Word);
    EXPECT_EQ(CellOf(image, 1, 1).second, picture.Attribute) << picture.Word;
    EXPECT_EQ(CellOf(image, 5, 1), std::make_pair(0, 0x07)) << picture.Word;
    // Each picture's last row ends in "end", drawn at columns 78-80.
    EXPECT_EQ(TextOf(image.Bytes + HeaderBytes + (picture.Rows * 80 - 3) * 2, 3), "end");
  }
}

TEST(GeneratedArtwork, ShellPicturesLieBackToBackAndTheViewerApart) {
  EXPECT_EQ(BootScreen.Bytes, ShellPictures);
  EXPECT_EQ(MenuScreen.Bytes, ShellPictures + 6 + 27 * 160);
  EXPECT_EQ(ListScreen.Bytes, MenuScreen.Bytes + 6 + 25 * 160);
  EXPECT_EQ(ExitScreen.Bytes, ListScreen.Bytes + 6 + 26 * 160);
  EXPECT_EQ(ShellPicturesSize, 4u * 6u + (27u + 25u + 26u + 25u) * 160u);
  EXPECT_EQ(ViewerScreen.Bytes, ViewerPicture);
  EXPECT_EQ(ViewerPictureSize, 6u + 30u * 160u);
}

#if ZOL_FIXTURE_HAS_BANKS

TEST(GeneratedArtwork, BanksHoldTheirArticlesBackToBack) {
  ASSERT_EQ(ArticleBankCount, 2);
  EXPECT_EQ(ArticleBanks[1].RowCount, 35);
  EXPECT_EQ(ArticleBanks[2].RowCount, 20);
  const std::uint8_t* bank1 = ArticleBanks[1].Rows;
  EXPECT_EQ(TextOf(bank1, 4), "news");  // intro 2 from row 0
  EXPECT_EQ(bank1[1], 0x02);
  EXPECT_EQ(TextOf(bank1 + 17 * 160, 4), "last");     // its last row, 17
  EXPECT_EQ(TextOf(bank1 + 18 * 160, 7), "welcome");  // intro 1 from row 18
  EXPECT_EQ(TextOf(ArticleBanks[2].Rows + 19 * 160, 4), "last");
}

TEST(GeneratedArtwork, LocatorFollowsTheLookupThenTheItems) {
  ASSERT_EQ(ArticleLocatorSize, 3);
  struct Expected {
    const char* Key;
    int Item, Bank, Offset, Rows;
  };
  const Expected expected[] = {
      {"arti", 1, 2, 0, 20}, {"intro", 1, 1, 18 * 160, 17}, {"intro", 2, 1, 0, 18}};
  for (int at = 0; at < 3; at++) {
    const ArticleLocatorRow& row = ArticleLocator[at];
    EXPECT_STREQ(row.SectionKey, expected[at].Key) << at;
    EXPECT_EQ(row.Item, expected[at].Item) << at;
    EXPECT_EQ(row.Bank, expected[at].Bank) << at;
    EXPECT_EQ(row.Offset, expected[at].Offset) << at;
    EXPECT_EQ(row.RowsReserved, expected[at].Rows) << at;
  }
}

#else

TEST(GeneratedArtwork, NoBanksMakeEmptyTables) {
  EXPECT_EQ(ArticleBankCount, 0);
  EXPECT_EQ(ArticleBanks[0].Rows, nullptr);
  EXPECT_EQ(ArticleLocatorSize, 0);
}

#endif

}  // namespace
