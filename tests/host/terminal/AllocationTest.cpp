// The per-key path allocates nothing: presenting frames and decoding keys, counted by the tests'
// allocation counter (malloc, calloc, realloc and operator new).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "host/terminal/Terminfo.h"
#include "support/AllocationCounter.h"
#include "vt/Capabilities.h"
#include "vt/Keys.h"
#include "vt/Presenter.h"

namespace {

TEST(PerKeyPath, PresentingAndDecodingAllocateNothing) {
  static std::array<std::uint8_t, 4000> cells{};
  static const Terminal::Capabilities screen = Terminal::LoadCapabilities("screen");
  static const Terminal::KeyStrings& keyStrings = screen.Keys;
  // Everything that may allocate while being built (capabilities, presenters, decoders, the typed
  // string) exists before the counter starts, so only the calls in the loops are counted.
  static Terminal::Presenter presenters[] = {
      Terminal::Presenter(Terminal::ColourDepth::TrueColour),
      Terminal::Presenter(Terminal::ColourDepth::Monochrome, screen, Terminal::Utf8Glyphs())};
  Terminal::KeyDecoder decoders[] = {Terminal::KeyDecoder(), Terminal::KeyDecoder(&keyStrings)};
  // Ends in a lone ESC, which could still be the start of a sequence.
  const std::string typed = "\x1b[A\x1b[1;5B\x1bOPa\xc3\xa9\x1b\x1b[5~\r\x1b[4~\x1b";

  AllocationCounter::Start();
  for (Terminal::Presenter& presenter : presenters) {
    for (int frame = 0; frame < 60; frame++) {
      if (frame % 3 == 0) {  // a new screen
        for (std::size_t i = 0; i < cells.size(); i++) {
          // The sum is cut to a byte: frame 3 adds 21 to what frame 0 put in each one, so every
          // cell differs between those two.
          cells[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(frame) * 7);
        }
      } else {  // rows 8-24 scrolled one row up or down, as an article moves
        const bool up = frame % 3 == 1;
        // Source and destination overlap by 15 of the 16 rows, hence memmove; up copies rows 8-23
        // (from 0) onto 7-22, down the reverse.
        std::memmove(cells.data() + (up ? 7 : 8) * 160, cells.data() + (up ? 8 : 7) * 160,
                     16 * 160);
      }
      const Terminal::ScreenFrame shown{cells.data(), frame % 80, frame % 25, frame % 2 == 0};
      // Frame 25 scrolls up (25 % 3 is 1), so the invalidation falls between the new screens of
      // frames 24 and 27.
      if (frame == 25) presenter.Invalidate();
      presenter.RingBell();
      EXPECT_FALSE(presenter.Present(shown, frame % 3 == 0).empty());
    }
    EXPECT_FALSE(presenter.PresentNotice(70, 20, 25).empty());
    EXPECT_FALSE(presenter.PresentLast(Terminal::ScreenFrame{cells.data(), 0, 22, false}).empty());
  }
  for (Terminal::KeyDecoder& decoder : decoders) {
    for (int round = 0; round < 50; round++) {
      for (char byte : typed) decoder.Feed(static_cast<std::uint8_t>(byte));
      // Settles the trailing ESC, so that the next round's first sequence does not arrive behind
      // it.
      decoder.Flush();
    }
  }
  EXPECT_EQ(AllocationCounter::Stop(), 0);
}

}  // namespace
