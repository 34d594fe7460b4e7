// A Windows icon file (.ico): square pictures of several sizes made from one, each an entry of the
// icon's directory, the small ones as 32-bit bitmaps with alpha and the 256-pixel one as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Icon {

// A picture of four bytes a pixel (red, green, blue, alpha), row after row from the top.
struct RgbaPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// Reads a PNG file as RGBA; false with the reason in error.
bool ReadPng(const std::string& path, RgbaPicture& picture, std::string& error);

// The picture scaled to size x size pixels, each the average of the area of the picture it covers.
RgbaPicture Scaled(const RgbaPicture& picture, int size);

// The icon file's bytes: the picture at each size (1 to 256), in that order; false with the
// reason in error.
bool MakeIcon(const RgbaPicture& picture, const std::vector<int>& sizes,
              std::vector<std::uint8_t>& icon, std::string& error);

}  // namespace Icon
