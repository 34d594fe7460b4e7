// The VGA's blink clock, counted in frames of 70 Hz.
#include "vga/Blink.h"

#include <algorithm>

#include "platform/Cp437.h"
#include "platform/Pc.h"

namespace Vga {

namespace {

constexpr long long FramesPerSecond = 70;
constexpr long long BlinkFrames = 16;  // each phase of blinking characters: about 229 ms
constexpr long long CursorFrames = 8;  // each phase of the cursor: about 114 ms

// The frame of the VGA's display at a time.
long long FrameAt(long long elapsedMilliseconds) {
  return elapsedMilliseconds * FramesPerSecond / 1000;
}

// Whether a clock that changes every period frames is in its first phase.
bool FirstPhaseAt(long long elapsedMilliseconds, long long period) {
  return (FrameAt(elapsedMilliseconds) / period) % 2 == 0;
}

// Milliseconds until a clock that changes every period frames next changes.
long long UntilChange(long long elapsedMilliseconds, long long period) {
  const long long nextChangeFrame = (FrameAt(elapsedMilliseconds) / period + 1) * period;
  // The first millisecond at which that frame has begun.
  const long long at = (nextChangeFrame * 1000 + FramesPerSecond - 1) / FramesPerSecond;
  return std::max(0LL, at - elapsedMilliseconds);
}

}  // namespace

bool BlinkShownAt(long long elapsedMilliseconds) {
  return FirstPhaseAt(elapsedMilliseconds, BlinkFrames);
}

bool CursorLitAt(long long elapsedMilliseconds) {
  return FirstPhaseAt(elapsedMilliseconds, CursorFrames);
}

long long UntilNextPhase(long long elapsedMilliseconds, bool blinking, bool cursorShown) {
  long long until = -1;
  if (blinking) until = UntilChange(elapsedMilliseconds, BlinkFrames);
  if (cursorShown) {
    const long long cursor = UntilChange(elapsedMilliseconds, CursorFrames);
    until = until < 0 ? cursor : std::min(until, cursor);
  }
  return until;
}

bool BlinksVisibly(std::uint8_t character, std::uint8_t attribute) {
  constexpr std::uint8_t BlinkBit = 0x80;
  return (attribute & BlinkBit) != 0 && Pc::Cp437Glyphs[character] != 0x20 &&
         (attribute & 0x0F) != ((attribute >> 4) & 0x07);
}

bool HasVisibleBlink(const std::uint8_t* cells) {
  for (int at = 0; at < Pc::ScreenBytes; at += 2) {
    if (BlinksVisibly(cells[at], cells[at + 1])) return true;
  }
  return false;
}

}  // namespace Vga
