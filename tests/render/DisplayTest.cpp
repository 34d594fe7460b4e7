// The placement of the screen on a display, the VGA's blink clock, and which screens blink.
#include "render/Display.h"
#include "vga/Blink.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

TEST(Display, TheScreenTakesTheLargestWholeScaleThatFitsCentred) {
  struct Case {
    int Width, Height, Scale, Left, Top;
  };
  const Case cases[] = {
      {720, 400, 1, 0, 0},     {1439, 799, 1, 359, 199}, {1440, 800, 2, 0, 0},
      {1500, 900, 2, 30, 50},  {2880, 900, 2, 720, 50},  {3000, 1700, 4, 60, 50},
      {600, 300, 1, -60, -50},  // smaller than the screen: scale 1, the middle shown
  };
  for (const Case& c : cases) {
    const Render::Placement placement = Render::PlaceScreen(c.Width, c.Height);
    EXPECT_EQ(placement.Scale, c.Scale) << c.Width << "x" << c.Height;
    EXPECT_EQ(placement.Left, c.Left) << c.Width << "x" << c.Height;
    EXPECT_EQ(placement.Top, c.Top) << c.Width << "x" << c.Height;
  }
}

TEST(Display, ANewWindowOpensAtTheLargestScaleThatLeavesRoomOnTheDesktop) {
  EXPECT_EQ(Render::InitialScale(1024, 768), 1);
  EXPECT_EQ(Render::InitialScale(1600, 900), 2);
  EXPECT_EQ(Render::InitialScale(1440, 900), 1);  // 1440 wide leaves no room for a frame
  EXPECT_EQ(Render::InitialScale(3840, 2160), 4);
  EXPECT_EQ(Render::InitialScale(0, 0), 1);  // a desktop that does not say
}

TEST(Display, BlinkingCharactersChangeEvery16FramesAndTheCursorEvery8) {
  // At 70 frames a second: 228.6 ms a blink phase, 114.3 ms a cursor phase.
  EXPECT_TRUE(Vga::BlinkShownAt(0));
  EXPECT_TRUE(Vga::BlinkShownAt(228));
  EXPECT_FALSE(Vga::BlinkShownAt(229));
  EXPECT_FALSE(Vga::BlinkShownAt(457));
  EXPECT_TRUE(Vga::BlinkShownAt(458));
  EXPECT_TRUE(Vga::CursorLitAt(114));
  EXPECT_FALSE(Vga::CursorLitAt(115));
  EXPECT_TRUE(Vga::CursorLitAt(229));

  EXPECT_EQ(Vga::UntilNextPhase(0, true, false), 229);
  EXPECT_EQ(Vga::UntilNextPhase(200, true, false), 29);
  EXPECT_EQ(Vga::UntilNextPhase(0, false, true), 115);
  EXPECT_EQ(Vga::UntilNextPhase(300, true, true), 43);  // the cursor's change at 343 first
  EXPECT_EQ(Vga::UntilNextPhase(0, false, false), -1);
}

TEST(Display, HiddenCursorsDrawTheSameWhereverTheyStandShownOnesOnlyInTheSamePlace) {
  const Render::TextCursor hidden{false, 3, 4, 14, 15};
  const Render::TextCursor shown{true, 3, 4, 14, 15};
  EXPECT_TRUE(Render::SameCursor(hidden, Render::TextCursor{false, 70, 20, 0, 15}));
  EXPECT_FALSE(Render::SameCursor(hidden, shown));
  EXPECT_TRUE(Render::SameCursor(shown, Render::TextCursor{true, 3, 4, 14, 15}));
  EXPECT_FALSE(Render::SameCursor(shown, Render::TextCursor{true, 3, 4, 13, 15}));
  EXPECT_FALSE(Render::SameCursor(shown, Render::TextCursor{true, 3, 5, 14, 15}));
}

TEST(Display, ABlinkThatCannotBeSeenIsNoBlink) {
  std::array<std::uint8_t, 4000> cells{};
  for (std::size_t cell = 0; cell < 2000; cell++) {
    cells[cell * 2] = 'x';
    cells[cell * 2 + 1] = 0x07;
  }
  EXPECT_FALSE(Vga::HasVisibleBlink(cells.data()));
  cells[0] = ' ';  // a blank cell, blinking
  cells[1] = 0x9E;
  cells[2] = 0x00;  // character 0, blank as well
  cells[3] = 0x9E;
  cells[5] = 0xC4;  // a character in its own background colour
  EXPECT_FALSE(Vga::HasVisibleBlink(cells.data()));
  EXPECT_FALSE(Vga::BlinksVisibly(' ', 0x9E));
  EXPECT_TRUE(Vga::BlinksVisibly('x', 0x87));
  cells[3999] = 0x87;  // the last cell
  EXPECT_TRUE(Vga::HasVisibleBlink(cells.data()));
}

}  // namespace
