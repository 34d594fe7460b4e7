// The renderer judged by its pixels on small screens: the ninth dot, the block characters, the
// sixteen colours in front and behind, blink in both phases, iCE colours, the cursor, and the
// sizes of the scale and 4:3 options.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/Picture.h"

namespace {

using Render::AttributeBit7;
using Render::Image;
using Render::RenderOptions;
using Vga::Rgb;

// The VGA's colours as the card shows them, in attribute order, written out here rather than
// taken from the renderer so that a wrong entry there shows.
const Rgb VgaColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// A grid of cells given as (character, attribute) pairs, one row of them.
struct Row {
  std::vector<std::uint8_t> Bytes;
  explicit Row(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> cells) {
    for (const auto& cell : cells) {
      Bytes.push_back(cell.first);
      Bytes.push_back(cell.second);
    }
  }
  Render::CellGrid Grid() const { return {Bytes.data(), static_cast<int>(Bytes.size() / 2), 1}; }
};

// Renders one row of cells with the options.
Image Draw(const Row& row, const RenderOptions& options = {}) {
  return Render::RenderImage(row.Grid(), options);
}

// The dots of one scan line of the cell at column (from 0): '#' for the foreground colour, '.'
// for the background colour, '?' for anything else.
std::string Dots(const Image& image, int column, int line, Rgb foreground, Rgb background) {
  std::string dots;
  for (int x = column * 9; x < column * 9 + 9; x++) {
    const Rgb pixel = image.At(x, line);
    dots += pixel == foreground ? '#' : pixel == background ? '.' : '?';
  }
  return dots;
}

// True when every pixel of the cell at column has the colour.
bool CellIs(const Image& image, int column, Rgb colour) {
  for (int line = 0; line < 16; line++) {
    for (int x = column * 9; x < column * 9 + 9; x++) {
      if (image.At(x, line) != colour) return false;
    }
  }
  return true;
}

const Rgb Grey = VgaColours[7];
const Rgb Black = VgaColours[0];

TEST(Picture, LineCharactersContinueIntoTheNinthDotAndOthersDoNot) {
  const Image image = Draw(Row{{0xC4, 0x07}, {0xB1, 0x07}, {0xDB, 0x07}});
  // C4h: the line on scan line 7 runs through all nine dots, so that lines of them join.
  for (int line = 0; line < 16; line++) {
    EXPECT_EQ(Dots(image, 0, line, Grey, Black), line == 7 ? "#########" : ".........") << line;
  }
  // B1h lies outside C0h-DFh: its ninth dot is the background on every line.
  EXPECT_EQ(Dots(image, 1, 0, Grey, Black), ".#.#.#.#.");
  EXPECT_EQ(Dots(image, 1, 1, Grey, Black), "#.#.#.#..");
  for (int line = 0; line < 16; line++) EXPECT_EQ(image.At(1 * 9 + 8, line), Black) << line;
  EXPECT_TRUE(CellIs(image, 2, Grey));  // DBh fills its whole 9x16 cell
}

TEST(Picture, HalfBlocksSplitTheCellWhereTheRomDoes) {
  // The ROM's half blocks meet at scan line 7: the lower one covers lines 7-15, the upper 0-6,
  // and the left and right halves take four dots and five (with the repeated ninth).
  const Image image = Draw(Row{{0xDC, 0x07}, {0xDF, 0x07}, {0xDD, 0x07}, {0xDE, 0x07}});
  for (int line = 0; line < 16; line++) {
    EXPECT_EQ(Dots(image, 0, line, Grey, Black), line >= 7 ? "#########" : ".........") << line;
    EXPECT_EQ(Dots(image, 1, line, Grey, Black), line < 7 ? "#########" : ".........") << line;
    EXPECT_EQ(Dots(image, 2, line, Grey, Black), "####.....") << line;
    EXPECT_EQ(Dots(image, 3, line, Grey, Black), "....#####") << line;
  }
}

TEST(Picture, EachColourAsForegroundAndAsBackground) {
  for (int colour = 0; colour < 16; colour++) {
    SCOPED_TRACE(colour);
    const auto c = static_cast<std::uint8_t>(colour);
    const Image blink = Draw(Row{{0xDB, c}, {' ', static_cast<std::uint8_t>((c & 7) << 4)}});
    EXPECT_TRUE(CellIs(blink, 0, VgaColours[colour]));
    EXPECT_TRUE(CellIs(blink, 1, VgaColours[colour & 7]));  // without iCE only eight backgrounds
    RenderOptions ice;
    ice.Bit7 = AttributeBit7::BrightBackground;
    const Image bright = Draw(Row{{' ', static_cast<std::uint8_t>(c << 4)}}, ice);
    EXPECT_TRUE(CellIs(bright, 0, VgaColours[colour]));
  }
}

TEST(Picture, ABlinkingCellShowsItsCharacterInOnePhaseAndOnlyItsBackgroundInTheOther) {
  const Row row{{0xDB, 0x9E}, {0xDB, 0x1E}};  // yellow on blue, blinking and not
  RenderOptions shown;
  RenderOptions hidden;
  hidden.BlinkShown = false;
  EXPECT_TRUE(CellIs(Draw(row, shown), 0, VgaColours[14]));
  EXPECT_TRUE(CellIs(Draw(row, hidden), 0, VgaColours[1]));
  EXPECT_TRUE(CellIs(Draw(row, hidden), 1, VgaColours[14]));  // a cell without bit 7 never blinks
}

TEST(Picture, IceColoursGiveBitSevenToTheBackgroundInBothPhases) {
  const Row row{{'A', 0xC1}};  // bit 7 set, background 4: bright red behind blue
  for (bool phase : {true, false}) {
    RenderOptions ice;
    ice.Bit7 = AttributeBit7::BrightBackground;
    ice.BlinkShown = phase;
    const Image image = Draw(row, ice);
    EXPECT_EQ(Dots(image, 0, 2, VgaColours[1], VgaColours[12]), "...#.....")
        << phase;  // the A's apex
    EXPECT_EQ(Dots(image, 0, 7, VgaColours[1], VgaColours[12]), "#######..") << phase;  // its bar
  }
  EXPECT_EQ(Dots(Draw(row), 0, 7, VgaColours[1], VgaColours[4]),
            "#######..");  // as blink: dark red
}

TEST(Picture, TheCursorLightsItsScanLinesInTheCellsForeground) {
  const Row row{{' ', 0x1E}, {' ', 0x1E}};
  RenderOptions options;
  options.Cursor = {true, 1, 0, 5, 6};
  const Image image = Draw(row, options);
  for (int line = 0; line < 16; line++) {
    EXPECT_EQ(Dots(image, 1, line, VgaColours[14], VgaColours[1]),
              line == 5 || line == 6 ? "#########" : ".........")
        << line;
  }
  EXPECT_TRUE(CellIs(image, 0, VgaColours[1]));
  options.Cursor.Shown = false;
  EXPECT_TRUE(CellIs(Draw(row, options), 1, VgaColours[1]));
  options.Cursor = {true, 1, 0, 7, 6};  // a start below the end draws nothing
  EXPECT_TRUE(CellIs(Draw(row, options), 1, VgaColours[1]));
}

TEST(Picture, TheHardwareCursorIsHiddenByBitFiveOfItsStart) {
  Pc::Machine pc{};
  pc.CursorColumn = 3;
  pc.CursorRow = 22;
  pc.CursorStart = 0x05;
  pc.CursorEnd = 0x06;
  const Render::TextCursor cursor = Render::HardwareCursor(pc);
  EXPECT_TRUE(cursor.Shown);
  EXPECT_EQ(cursor.Column, 3);
  EXPECT_EQ(cursor.Row, 22);
  EXPECT_EQ(cursor.FirstLine, 5);
  EXPECT_EQ(cursor.LastLine, 6);
  pc.CursorStart = 0x26;
  EXPECT_FALSE(Render::HardwareCursor(pc).Shown);
}

TEST(Picture, SizesOfTheScreenTheScaleAndTheMonitorAspect) {
  const std::vector<std::uint8_t> screen(Pc::ScreenBytes, 0);
  const std::vector<std::uint8_t> wide(160 * 2 * 3, 0);
  struct Case {
    Render::CellGrid Grid;
    int Scale;
    bool Aspect;
    int Width, Height;
  };
  const Case cases[] = {
      {Render::ScreenCells(screen.data()), 1, false, 720, 400},
      {Render::ScreenCells(screen.data()), 2, false, 1440, 800},
      {Render::ScreenCells(screen.data()), 1, true, 720, 540},
      {Render::ScreenCells(screen.data()), 2, true, 1440, 1080},
      {{wide.data(), 160, 3}, 1, false, 1440, 48},
      {{wide.data(), 160, 3}, 1, true, 1440, 65},  // 48 lines as 64.8, rounded
  };
  for (const Case& c : cases) {
    RenderOptions options;
    options.Scale = c.Scale;
    options.MonitorAspect = c.Aspect;
    const Render::Picture picture(c.Grid, options);
    EXPECT_EQ(picture.Width(), c.Width);
    EXPECT_EQ(picture.Height(), c.Height);
    EXPECT_EQ(picture.PaletteOnly(), !c.Aspect);
  }
}

TEST(Picture, ScaleTwoMakesEachDotTwoByTwo) {
  const Row row{{'A', 0x1F}, {0xB0, 0x4E}};
  const Image one = Draw(row);
  RenderOptions doubled;
  doubled.Scale = 2;
  const Image two = Draw(row, doubled);
  for (int y = 0; y < two.Height; y++) {
    for (int x = 0; x < two.Width; x++) {
      ASSERT_EQ(two.At(x, y), one.At(x / 2, y / 2)) << x << "," << y;
    }
  }
}

TEST(Picture, TheMonitorAspectKeepsPlainAreasAndBlendsOnlyWhereLinesMeet) {
  // Two rows: all blue, then all white. Stretched, the blue and white lines stay pure, and the
  // only other line where they meet is a mixture of the two.
  std::vector<std::uint8_t> cells;
  for (int i = 0; i < 80; i++) cells.insert(cells.end(), {' ', 0x10});
  for (int i = 0; i < 80; i++) cells.insert(cells.end(), {' ', 0x70});
  RenderOptions options;
  options.MonitorAspect = true;
  const Image image = Render::RenderImage({cells.data(), 80, 2}, options);
  ASSERT_EQ(image.Height, 43);  // 32 lines as 43.2
  int mixed = 0;
  for (int y = 0; y < image.Height; y++) {
    const Rgb pixel = image.At(0, y);
    for (int x = 1; x < image.Width; x++) ASSERT_EQ(image.At(x, y), pixel) << y;  // rows stay even
    if (pixel == VgaColours[1] || pixel == VgaColours[7]) continue;
    mixed++;
    EXPECT_EQ(pixel.Red, pixel.Green);  // blue and grey mix to a grey-blue
    EXPECT_GT(pixel.Red, 0);
    EXPECT_LT(pixel.Red, 0xAA);
  }
  EXPECT_EQ(image.At(0, 0), VgaColours[1]);
  EXPECT_EQ(image.At(0, 42), VgaColours[7]);
  EXPECT_EQ(mixed, 1);
}

}  // namespace
