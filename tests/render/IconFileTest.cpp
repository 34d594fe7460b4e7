// The Windows icon file made from a picture: each size an average of the area it covers, the
// small entries bitmaps and the 256-pixel one a PNG, behind a directory that finds each.
#include "IconFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A picture of the pixels (RGBA) given, width x height.
Icon::RgbaPicture PictureOf(int width, int height, std::vector<std::uint8_t> pixels) {
  return Icon::RgbaPicture{width, height, std::move(pixels)};
}

std::uint32_t Number(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; i--) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

TEST(IconFile, EachPixelIsTheAverageOfTheAreaItCovers) {
  const std::vector<std::uint8_t> black = {0, 0, 0, 255};
  const std::vector<std::uint8_t> white = {255, 255, 255, 255};
  std::vector<std::uint8_t> checks;  // 2x2: black white / white black
  for (const auto* pixel : {&black, &white, &white, &black}) {
    checks.insert(checks.end(), pixel->begin(), pixel->end());
  }
  const Icon::RgbaPicture half = Icon::Scaled(PictureOf(2, 2, checks), 1);
  EXPECT_EQ(half.Pixels, (std::vector<std::uint8_t>{128, 128, 128, 255}));
  // Three columns into two: the middle one is split between them.
  const Icon::RgbaPicture row =
      Icon::Scaled(PictureOf(3, 3, std::vector<std::uint8_t>(3 * 3 * 4, 90)), 2);
  EXPECT_EQ(row.Pixels, std::vector<std::uint8_t>(2 * 2 * 4, 90)) << "a plain picture stays plain";
  std::vector<std::uint8_t> stripes;  // 3x3, the columns black, white, black
  for (int i = 0; i < 9; i++) {
    const auto& pixel = i % 3 == 1 ? white : black;
    stripes.insert(stripes.end(), pixel.begin(), pixel.end());
  }
  const Icon::RgbaPicture two = Icon::Scaled(PictureOf(3, 3, stripes), 2);
  EXPECT_EQ(two.Pixels[0], 85) << "a third of white in each half";
  EXPECT_EQ(two.Pixels[4], 85);
}

TEST(IconFile, TheDirectoryFindsABitmapForSmallSizesAndAPngFor256) {
  const Icon::RgbaPicture picture = PictureOf(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200));
  std::vector<std::uint8_t> icon;
  std::string error;
  ASSERT_TRUE(Icon::MakeIcon(picture, {16, 256}, icon, error)) << error;
  EXPECT_EQ(Number(icon, 0, 2), 0u);
  EXPECT_EQ(Number(icon, 2, 2), 1u) << "an icon";
  ASSERT_EQ(Number(icon, 4, 2), 2u);
  const struct {
    int Side;  // as the directory gives it: 0 for 256
    std::string Start;
  } entries[] = {{16, std::string("\x28\0\0\0", 4)}, {0, "\x89PNG"}};
  std::size_t end = 6 + 2 * 16;
  for (std::size_t i = 0; i < 2; i++) {
    const std::size_t at = 6 + i * 16;
    EXPECT_EQ(icon[at], entries[i].Side);
    EXPECT_EQ(icon[at + 1], entries[i].Side);
    EXPECT_EQ(Number(icon, at + 6, 2), 32u) << "bits a pixel";
    const std::uint32_t bytes = Number(icon, at + 8, 4);
    const std::uint32_t offset = Number(icon, at + 12, 4);
    EXPECT_EQ(offset, end) << "entry " << i << " follows the one before";
    ASSERT_LE(offset + bytes, icon.size());
    EXPECT_EQ(std::string(icon.begin() + offset, icon.begin() + offset + 4), entries[i].Start);
    end = offset + bytes;
  }
  EXPECT_EQ(end, icon.size());
  // The bitmap: 16x16 pixels of four bytes, then the mask's 16 rows of four bytes.
  EXPECT_EQ(Number(icon, 6 + 8, 4), 40u + 16 * 16 * 4 + 16 * 4);
  EXPECT_FALSE(Icon::MakeIcon(picture, {300}, icon, error));
}

}  // namespace
