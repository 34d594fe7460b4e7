// Pictures as PNG files: a still picture (16-colour palette PNG when the picture holds only the
// VGA's colours, 24-bit RGB when the 4:3 stretch blended them), and an animated PNG (APNG) of
// several pictures of one size, each shown for its own time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/Picture.h"

namespace Png {

// Writes the picture, row by row, to an open file; false with the reason in error.
bool WritePicture(const Render::Picture& picture, std::FILE* out, std::string& error);

// Writes the picture to a new file at path (replacing one that is there); on failure nothing is
// left at path and error says why.
bool WritePictureFile(const Render::Picture& picture, const std::string& path, std::string& error);

// One picture of an animation and how long it stays.
struct AnimationFrame {
  const Render::Picture* Picture;
  int DelayMilliseconds;
};

// Writes an animated PNG that plays the frames in a loop for ever. The frames must all have the
// first one's size and all be palette-only or none; viewers without APNG show the first frame.
bool WriteAnimationFile(const std::vector<AnimationFrame>& frames, const std::string& path,
                        std::string& error);

}  // namespace Png
