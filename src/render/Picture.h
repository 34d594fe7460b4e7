// The renderer: a screen of text-mode cells as the VGA shows it, 9x16 dots a cell in the sixteen
// colours, with the ninth dot, blink or bright backgrounds, the hardware cursor, and optionally
// each dot doubled (or more) and the picture stretched to the 4:3 monitor it was made for.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Pc.h"
#include "vga/Palette.h"

namespace Render {

// Cells as the text memory holds them: character, attribute, character, ... row by row, with
// any number of columns and rows (an .ans file of another width, or a file taller than a screen).
struct CellGrid {
  const std::uint8_t* Cells;  // Columns * Rows * 2 bytes
  int Columns;
  int Rows;
};

// The 80x25 screen of 4,000 bytes, such as a recorded frame or display page 0 of the PC.
inline CellGrid ScreenCells(const std::uint8_t* cells) {
  return CellGrid{cells, Pc::ScreenColumns, Pc::ScreenRows};
}

// What attribute bit 7 means: blink (the card's default) or a bright background (iCE colours,
// the card's blink switched off), which gives the background all sixteen colours.
enum class AttributeBit7 { Blink, BrightBackground };

// The hardware cursor: a band of scan lines in the foreground colour of the cell it stands on.
struct TextCursor {
  bool Shown = false;
  int Column = 0;     // counted from 0
  int Row = 0;        // counted from 0
  int FirstLine = 0;  // scan lines 0-15 from the top; none when FirstLine > LastLine
  int LastLine = 0;
};

// How to draw the cells.
struct RenderOptions {
  AttributeBit7 Bit7 = AttributeBit7::Blink;
  bool BlinkShown = true;  // the blink phase: blinking characters shown, or only their background
  int Scale = 1;           // each dot becomes Scale x Scale pixels (at least 1)
  bool MonitorAspect = false;  // stretch the height by 27/20: 720x400 becomes 720x540 (4:3)
  TextCursor Cursor;
};

// The cursor of the PC's hardware as a cursor to draw (shown unless bit 5 of its start is set).
TextCursor HardwareCursor(const Pc::Machine& pc);

// The pixels of a grid of cells, produced one row at a time so that tall art needs no image in
// memory. The grid's bytes must stay valid while the picture is used.
class Picture {
 public:
  Picture(const CellGrid& cells, const RenderOptions& options);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // True when every pixel is one of the sixteen colours (no 4:3 stretch, which blends lines).
  bool PaletteOnly() const { return !options_.MonitorAspect; }

  // The palette indices of pixel row y (Width() bytes); only for a palette-only picture.
  void IndexRow(int y, std::uint8_t* indices) const;
  // The colours of pixel row y, three bytes (red, green, blue) a pixel.
  void RgbRow(int y, std::uint8_t* rgb) const;

 private:
  // The palette indices of one row of dots of the unstretched picture, scaled across.
  void DotRow(int dotRow, std::uint8_t* indices) const;
  // The two indices (foreground, background) a cell's attribute shows.
  void CellColours(std::uint8_t attribute, int& foreground, int& background) const;

  CellGrid cells_;
  RenderOptions options_;
  int width_;
  int unstretchedHeight_;
  int height_;
  mutable std::vector<std::uint8_t> lineA_;  // working rows of indices (two for the 4:3 blend)
  mutable std::vector<std::uint8_t> lineB_;
};

// A whole picture in memory: Width x Height pixels, three bytes each, row after row.
struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;

  // The colour of the pixel at (x, y).
  Vga::Rgb At(int x, int y) const;
};

// Draws the cells into an image.
Image RenderImage(const CellGrid& cells, const RenderOptions& options);

}  // namespace Render
