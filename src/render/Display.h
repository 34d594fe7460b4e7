// How the VGA's picture goes onto a modern display, for every host that draws it: the largest
// whole scale that fits (centred, black around it). The blink clock is the VGA's (vga/Blink.h).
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

// Whether two cursors draw the same, so that a host need not draw the screen again.
bool SameCursor(const TextCursor& a, const TextCursor& b);

}  // namespace Render
