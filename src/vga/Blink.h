// The VGA's blink clock, for every host that shows the screen, in pixels or in a terminal:
// blinking characters change every 16 frames of the card's 70 Hz, the cursor every 8; and whether
// a screen has a character whose blink can be seen at all.
#pragma once

#include <cstdint>

namespace Vga {

// Whether blinking characters show in their phase at a time since the clock started.
bool BlinkShownAt(long long elapsedMilliseconds);

// Whether a shown cursor is lit at a time since the clock started.
bool CursorLitAt(long long elapsedMilliseconds);

// Milliseconds from a time until the next change of the blink phase (when blinking) or of the
// cursor phase (when the cursor shows), whichever comes first; -1 when neither can change.
long long UntilNextPhase(long long elapsedMilliseconds, bool blinking, bool cursorShown);

// True when a cell's blink can be seen: its blink bit is set and its character differs from its
// background in one phase (it is not blank, and its colour is not its background's).
bool BlinksVisibly(std::uint8_t character, std::uint8_t attribute);

// True when some cell of an 80x25 screen (character, attribute, ...) blinks visibly: the one
// answer every host gives to whether the blink phase changes what it shows.
bool HasVisibleBlink(const std::uint8_t* cells);

}  // namespace Vga
