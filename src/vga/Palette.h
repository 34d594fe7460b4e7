// The sixteen colours of the VGA's text mode, in attribute order (blue is bit 0, red bit 2), as
// every host shows them: the pixel hosts draw with them, the text hosts choose the terminal's
// nearest or set its palette to them.
#pragma once

#include <cstdint>

namespace Vga {

// One colour as the card sends it to the monitor, 8 bits a channel.
struct Rgb {
  std::uint8_t Red;
  std::uint8_t Green;
  std::uint8_t Blue;

  bool operator==(const Rgb& other) const {
    return Red == other.Red && Green == other.Green && Blue == other.Blue;
  }
  bool operator!=(const Rgb& other) const { return !(*this == other); }
  // The colour as 0xRRGGBB.
  constexpr std::uint32_t Packed() const {
    return static_cast<std::uint32_t>(Red) << 16 | static_cast<std::uint32_t>(Green) << 8 | Blue;
  }
};

constexpr int Colours = 16;

// The default palette of the text modes: black, blue, green, cyan, red, magenta, brown, light
// grey, then the same eight bright (brown becoming yellow).
extern const Rgb Palette[Colours];

}  // namespace Vga
