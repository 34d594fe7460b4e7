// The renderer's dots: each scan line of a cell row is looked up in the glyph table, coloured by
// the cell's attribute, widened to nine dots and scaled; the 4:3 stretch blends neighbouring
// lines by how much of each an output line covers.
#include "render/Picture.h"

#include <algorithm>

#include "render/VgaFont.h"

namespace Render {

namespace {

constexpr std::uint8_t BlinkBit = 0x80;
// The 4:3 stretch of a 720x400 screen: 400 lines shown as tall as 540.
constexpr long long StretchNumerator = 27;
constexpr long long StretchDenominator = 20;

// The height after the 4:3 stretch, rounded to the nearest line.
int StretchedHeight(int height) {
  return static_cast<int>((height * StretchNumerator + StretchDenominator / 2) /
                          StretchDenominator);
}

// Writes the three bytes of a palette colour.
void PutRgb(std::uint8_t* rgb, int index) {
  const Vga::Rgb& colour = Vga::Palette[index];
  rgb[0] = colour.Red;
  rgb[1] = colour.Green;
  rgb[2] = colour.Blue;
}

}  // namespace

TextCursor HardwareCursor(const Pc::Machine& pc) {
  TextCursor cursor;
  cursor.Shown = (pc.CursorStart & 0x20) == 0;
  cursor.Column = pc.CursorColumn;
  cursor.Row = pc.CursorRow;
  cursor.FirstLine = pc.CursorStart & 0x1F;
  cursor.LastLine = pc.CursorEnd & 0x1F;
  return cursor;
}

Picture::Picture(const CellGrid& cells, const RenderOptions& options)
    : cells_(cells), options_(options) {
  options_.Scale = std::max(1, options_.Scale);
  width_ = cells_.Columns * CellDots * options_.Scale;
  unstretchedHeight_ = cells_.Rows * GlyphLines * options_.Scale;
  height_ = options_.MonitorAspect ? StretchedHeight(unstretchedHeight_) : unstretchedHeight_;
  lineA_.resize(static_cast<std::size_t>(width_));
  if (options_.MonitorAspect) lineB_.resize(static_cast<std::size_t>(width_));
}

void Picture::CellColours(std::uint8_t attribute, int& foreground, int& background) const {
  foreground = attribute & 0x0F;
  if (options_.Bit7 == AttributeBit7::BrightBackground) {
    background = (attribute >> 4) & 0x0F;
    return;
  }
  background = (attribute >> 4) & 0x07;
  if ((attribute & BlinkBit) != 0 && !options_.BlinkShown) foreground = background;
}

void Picture::DotRow(int dotRow, std::uint8_t* indices) const {
  const int row = dotRow / GlyphLines;
  const int line = dotRow % GlyphLines;
  const int scale = options_.Scale;
  const TextCursor& cursor = options_.Cursor;
  const bool cursorLine =
      cursor.Shown && cursor.Row == row && line >= cursor.FirstLine && line <= cursor.LastLine;
  const std::uint8_t* cell =
      cells_.Cells + static_cast<std::size_t>(row) * static_cast<std::size_t>(cells_.Columns) * 2;
  std::uint8_t* out = indices;
  for (int column = 0; column < cells_.Columns; column++, cell += 2) {
    int foreground = 0;
    int background = 0;
    CellColours(cell[1], foreground, background);
    const bool underCursor = cursorLine && cursor.Column == column;
    const std::uint16_t dots = underCursor ? 0x1FF : LineDots(cell[0], line);
    for (int dot = CellDots - 1; dot >= 0; dot--) {
      const auto index =
          static_cast<std::uint8_t>(((dots >> dot) & 1) != 0 ? foreground : background);
      if (scale == 1) {
        *out++ = index;  // the common case, without a call to fill a single dot
        continue;
      }
      std::fill_n(out, scale, index);
      out += scale;
    }
  }
}

void Picture::IndexRow(int y, std::uint8_t* indices) const {
  DotRow(y / options_.Scale, indices);
}

void Picture::RgbRow(int y, std::uint8_t* rgb) const {
  if (!options_.MonitorAspect) {
    IndexRow(y, lineA_.data());
    for (int x = 0; x < width_; x++) PutRgb(rgb + 3 * x, lineA_[static_cast<std::size_t>(x)]);
    return;
  }
  // Output line y covers [y, y+1) * source/target source lines; it meets at most two of them.
  const long long source = unstretchedHeight_;
  const long long target = height_;
  const long long begin = y * source;
  const long long end = begin + source;
  const long long first = begin / target;
  const long long firstWeight = std::min((first + 1) * target, end) - begin;
  const long long secondWeight = source - firstWeight;
  IndexRow(static_cast<int>(first), lineA_.data());
  if (secondWeight > 0) IndexRow(static_cast<int>(first + 1), lineB_.data());
  for (int x = 0; x < width_; x++) {
    const Vga::Rgb& a = Vga::Palette[lineA_[static_cast<std::size_t>(x)]];
    const Vga::Rgb& b = secondWeight > 0 ? Vga::Palette[lineB_[static_cast<std::size_t>(x)]] : a;
    const auto blend = [&](std::uint8_t p, std::uint8_t q) {
      return static_cast<std::uint8_t>((p * firstWeight + q * secondWeight + source / 2) / source);
    };
    rgb[3 * x] = blend(a.Red, b.Red);
    rgb[3 * x + 1] = blend(a.Green, b.Green);
    rgb[3 * x + 2] = blend(a.Blue, b.Blue);
  }
}

Vga::Rgb Image::At(int x, int y) const {
  const std::size_t pixel =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x);
  return Vga::Rgb{Pixels[pixel * 3], Pixels[pixel * 3 + 1], Pixels[pixel * 3 + 2]};
}

Image RenderImage(const CellGrid& cells, const RenderOptions& options) {
  const Picture picture(cells, options);
  Image image;
  image.Width = picture.Width();
  image.Height = picture.Height();
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * 3;
  image.Pixels.resize(rowBytes * static_cast<std::size_t>(image.Height));
  for (int y = 0; y < image.Height; y++) {
    picture.RgbRow(y, image.Pixels.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  return image;
}

}  // namespace Render
