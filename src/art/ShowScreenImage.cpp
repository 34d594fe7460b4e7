// Putting a picture on the screen: one block copy of its first 25 rows.
#include <cstring>

#include "art/Art.h"
#include "screen/Screen.h"

namespace {
constexpr int ImageHeaderBytes = 6;
}

void ShowScreenImage(ScreenImage image) {
  std::memcpy(VideoBuffer(), image.Bytes + ImageHeaderBytes, VideoBufferBytes);
}
