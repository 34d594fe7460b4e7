// The placement arithmetic of the VGA's picture on a display.
#include "render/Display.h"

#include <algorithm>

namespace Render {

Placement PlacePicture(int surfaceWidth, int surfaceHeight, int pictureWidth, int pictureHeight) {
  // Division rounds down and the smaller quotient fits both ways: 1920x1080 with 720x400 gives
  // min(2, 2) = 2.
  const int scale =
      std::max(1, std::min(surfaceWidth / pictureWidth, surfaceHeight / pictureHeight));
  // Negative on a surface smaller than the picture: 640 across for 720 gives Left -40.
  return Placement{scale, (surfaceWidth - pictureWidth * scale) / 2,
                   (surfaceHeight - pictureHeight * scale) / 2};
}

Placement PlaceScreen(int surfaceWidth, int surfaceHeight) {
  return PlacePicture(surfaceWidth, surfaceHeight, ScreenPixelWidth, ScreenPixelHeight);
}

int InitialScale(int usableWidth, int usableHeight) {
  // Multiplies first, since 9 / 10 alone is 0 in integers.
  const int roomWidth = usableWidth * 9 / 10;
  const int roomHeight = usableHeight * 9 / 10;
  return std::max(1, std::min(roomWidth / ScreenPixelWidth, roomHeight / ScreenPixelHeight));
}

bool SameCursor(const TextCursor& a, const TextCursor& b) {
  // Two hidden cursors match whatever their positions and shapes; a hidden one never matches a
  // shown one.
  if (!a.Shown || !b.Shown) return a.Shown == b.Shown;
  return a.Column == b.Column && a.Row == b.Row && a.FirstLine == b.FirstLine &&
         a.LastLine == b.LastLine;
}

}  // namespace Render
