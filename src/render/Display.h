// How the VGA's picture goes onto a modern display, for every host that shows it: the largest
// whole scale that fits (centred, black around it), and the card's blink clock (blinking
// characters change every 16 frames of its 70 Hz, the cursor every 8).
#pragma once

#include "render/Picture.h"

namespace Render {

constexpr int ScreenPixelWidth = 720;   // 80 cells of 9 dots
constexpr int ScreenPixelHeight = 400;  // 25 cells of 16 lines

// The screen's scale and its top left corner in a window's surface.
struct Placement {
  int Scale;
  int Left;
  int Top;
};

// The largest whole scale at which a picture of the size fits the surface (at least 1), centred.
Placement PlacePicture(int surfaceWidth, int surfaceHeight, int pictureWidth, int pictureHeight);

// The same for the 720x400 screen.
Placement PlaceScreen(int surfaceWidth, int surfaceHeight);

// The scale a new window opens at: the largest that leaves a tenth of the usable desktop free
// for the window's frame and the desktop's panels, at least 1.
int InitialScale(int usableWidth, int usableHeight);

// Whether blinking characters show in their phase at a time since the clock started.
bool BlinkShownAt(long long elapsedMilliseconds);

// Whether a shown cursor is lit at a time since the clock started.
bool CursorLitAt(long long elapsedMilliseconds);

// Milliseconds from a time until the next change of the blink phase (when blinking) or of the
// cursor phase (when the cursor shows), whichever comes first; -1 when neither can change.
long long UntilNextPhase(long long elapsedMilliseconds, bool blinking, bool cursorShown);

// True when some cell of an 80x25 screen (character, attribute, ...) has its blink bit set.
bool HasBlinkingCell(const unsigned char* cells);

// Whether two cursors draw the same, so that a host need not draw the screen again.
bool SameCursor(const TextCursor& a, const TextCursor& b);

}  // namespace Render
