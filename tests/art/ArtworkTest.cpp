// The pictures and article banks the build made from the edition, and the article lookup.
#include <gtest/gtest.h>

#include <cstring>

#include "art/Art.h"
#include "platform/Pc.h"
#include "screen/Screen.h"

namespace {

// Reads the low byte first, so the bytes 0x50 0x00 give 80 whatever the host's own byte order.
std::uint16_t Word(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Each picture starts with three words, six bytes in all: cells per row, rows, and the byte count
// of the cells that follow, two bytes to a cell.
TEST(Pictures, HeadersMatchTheCatalogue) {
  struct Case {
    const ScreenImage* image;
    int height;
  };
  const Case cases[] = {{&BootScreen, 100},
                        {&MenuScreen, 25},
                        {&ListScreen, 100},
                        {&ExitScreen, 25},
                        {&ViewerScreen, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(Word(c.image->Bytes), 80);
    EXPECT_EQ(Word(c.image->Bytes + 2), c.height);
    // For 100 rows this is 16,000 and for 25 rows 4,000, so both fit in the unsigned word.
    EXPECT_EQ(Word(c.image->Bytes + 4), 80 * c.height * 2);
  }
  // The shell's four lie back to back in one block; the viewer's apart. 56,030 bytes in all.
  EXPECT_EQ(BootScreen.Bytes, ShellPictures);
  // An offset adds up the pictures before it, header included: 6 + 16,000 = 16,006 for 100 rows
  // and 6 + 4,000 = 4,006 for 25.
  EXPECT_EQ(MenuScreen.Bytes, ShellPictures + 16006);
  EXPECT_EQ(ListScreen.Bytes, ShellPictures + 16006 + 4006);
  EXPECT_EQ(ExitScreen.Bytes, ShellPictures + 16006 + 4006 + 16006);
  EXPECT_EQ(ShellPicturesSize + ViewerPictureSize, 56030u);
  EXPECT_EQ(ViewerScreen.Bytes, ViewerPicture);
}

TEST(Pictures, ShowingOneReplacesEveryCellWithItsFirstRows) {
  Pc::ResetMachine();
  // The fill makes a cell that the picture leaves unwritten show up in the comparison below.
  std::memset(VideoBuffer(), 0xAB, 4000);
  ShowScreenImage(ListScreen);
  EXPECT_EQ(std::memcmp(VideoBuffer(), ListScreen.Bytes + 6, 4000), 0);
  EXPECT_EQ(Pc::Hardware.ColourText[4000], 0);  // nothing past the shown page
}

TEST(Pictures, RowsBelowTheScreenAreBlank) {
  // The two 25-row pictures are left out because their cells end at byte 4,000, where this check
  // begins.
  for (const ScreenImage* image : {&BootScreen, &ListScreen, &ViewerScreen}) {
    // Steps over whole cells from row 26 on, so just the character byte is checked and the
    // attribute may be anything.
    for (int offset = 4000; offset < 16000; offset += 2) {
      const std::uint8_t c = image->Bytes[6 + offset];
      ASSERT_TRUE(c == 0 || c == ' ') << offset;
    }
  }
}

struct LocatorCase {
  const char* key;
  int item, bank, offset, reserved;
};

// Offsets are in bytes, 160 to a row, and follow from the rows stored earlier in the same bank.
// "intro" 3 starts at (18 + 37) * 160 = 8800. Bank order need not be item order: "arti" 1 lies
// behind items 7 and 8 in bank 4, at (195 + 79) * 160 = 43840.
const LocatorCase Locator[] = {
    {"intro", 1, 1, 0, 18},      {"intro", 2, 1, 2880, 37},   {"intro", 3, 1, 8800, 35},
    {"arti", 1, 4, 43840, 48},   {"arti", 2, 2, 0, 190},      {"arti", 3, 2, 30400, 47},
    {"arti", 4, 2, 37920, 76},   {"arti", 5, 2, 50080, 66},   {"arti", 6, 3, 0, 220},
    {"arti", 7, 4, 0, 195},      {"arti", 8, 4, 31200, 79},   {"inter", 1, 7, 0, 111},
    {"inter", 2, 7, 17760, 19},  {"asc11", 1, 8, 0, 19},      {"asc11", 2, 8, 3040, 21},
    {"asc11", 3, 8, 6400, 18},   {"asc11", 4, 8, 9280, 18},   {"asc11", 5, 8, 12160, 18},
    {"asc11", 6, 8, 15040, 24},  {"asc11", 7, 8, 18880, 18},  {"asc11", 8, 8, 21760, 24},
    {"asc11", 9, 8, 25600, 19},  {"asc11", 10, 8, 28640, 22}, {"asc11", 11, 8, 32160, 24},
    {"asc11", 12, 8, 36000, 18}, {"asc11", 13, 8, 38880, 18}, {"asc11", 14, 8, 41760, 24},
    {"packs", 1, 5, 0, 128},     {"packs", 2, 5, 20480, 37},  {"packs", 3, 5, 26400, 103},
    {"packs", 4, 5, 42880, 42},  {"packs", 5, 6, 0, 47},      {"packs", 6, 6, 7520, 115},
    {"packs", 7, 6, 25920, 80},  {"packs", 8, 6, 38720, 127}, {"bb5", 1, 9, 0, 19},
    {"bb5", 2, 9, 3040, 48},     {"bb5", 3, 9, 10720, 17},    {"bb5", 4, 9, 13440, 23},
    {"bb5", 5, 9, 17120, 22},    {"bb5", 6, 9, 20640, 19},    {"bb5", 7, 9, 23680, 96},
    {"bb5", 8, 9, 39040, 19},
};

TEST(ArticleLocator, FindsEveryArticleWhereTheBanksHoldIt) {
  // The loop looks up just the rows listed above, so the count is what reveals an extra entry in
  // the real table.
  ASSERT_EQ(ArticleLocatorSize, 43);
  for (const LocatorCase& c : Locator) {
    ArticleLocation location{};
    ASSERT_TRUE(LocateArticle(c.key, c.item, location)) << c.key << " " << c.item;
    EXPECT_EQ(location.Bank, c.bank) << c.key << " " << c.item;
    EXPECT_EQ(location.Offset, c.offset) << c.key << " " << c.item;
    EXPECT_EQ(location.Rows, c.reserved) << c.key << " " << c.item;
  }
}

TEST(ArticleLocator, FindsNothingOutsideTheTable) {
  // Near misses: an item one past the section's last, another letter case, item 0, a trailing
  // space, an empty key and a negative item. The last three numbers of a row are not used here.
  const LocatorCase misses[] = {{"bb5", 9, 0, 0, 0},   {"Intro", 1, 0, 0, 0},
                                {"intro", 0, 0, 0, 0}, {"intro ", 1, 0, 0, 0},
                                {"", 1, 0, 0, 0},      {"asc11", -1, 0, 0, 0}};
  for (const LocatorCase& c : misses) {
    // Starts from nonzero values, so a failed lookup that cleared the bank would be noticed.
    ArticleLocation location{7, 160, 3};
    EXPECT_FALSE(LocateArticle(c.key, c.item, location)) << c.key << " " << c.item;
    EXPECT_EQ(location.Bank, 7);  // left as it was
  }
}

TEST(ArticleBanks, SizesAndTotals) {
  // Indexed by bank number, with slot 0 as filler. Each count is the sum of its articles' rows, as
  // in bank 1: 18 + 37 + 35 = 90.
  const int rows[] = {0, 90, 379, 220, 322, 310, 369, 130, 285, 263};
  ASSERT_EQ(ArticleBankCount, 9);
  int total = 0;
  for (int bank = 1; bank <= 9; bank++) {
    EXPECT_EQ(ArticleBanks[bank].RowCount, rows[bank]) << bank;
    total += ArticleBanks[bank].RowCount;
  }
  EXPECT_EQ(total, 2368);
}

}  // namespace
