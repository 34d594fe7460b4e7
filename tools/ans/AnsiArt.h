// The decoder of ANSI art files: the bytes of an .ans file to a canvas of text-mode cells and the
// file's SAUCE record, or the error at the first byte it cannot take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ans/Bytes.h"
#include "ans/Sauce.h"

namespace Ans {

constexpr int DefaultWidth = 80;
constexpr std::uint8_t DefaultAttribute = 0x07;  // light grey on black
constexpr int MaxRows = 65535;                   // the most lines a SAUCE record can state
constexpr std::size_t MaxCells = std::size_t{1} << 24;

// One text-mode cell: a code page 437 character and its attribute (blink or bright background in
// bit 7, background in bits 4-6, foreground with its intensity in bits 0-3).
struct Cell {
  std::uint8_t Character = 0;
  std::uint8_t Attribute = DefaultAttribute;

  bool operator==(const Cell& other) const {
    return Character == other.Character && Attribute == other.Attribute;
  }
  bool operator!=(const Cell& other) const { return !(*this == other); }
};

// The cells of a picture, a fixed number of columns wide and as tall as its lowest drawn cell.
// Columns and rows count from 1; cells never drawn are character 0 with attribute 07h.
class Canvas {
 public:
  explicit Canvas(int width = DefaultWidth);

  int Width() const { return width_; }
  // The lowest row holding a drawn cell, 0 for an empty canvas.
  int Rows() const { return rows_; }
  // The cell at a column and row; a blank cell below the drawn rows.
  Cell At(int column, int row) const;
  // Draws a cell, growing the canvas down to its row; false when the canvas would pass MaxRows
  // rows or MaxCells cells.
  bool Put(int column, int row, Cell cell);
  // Forgets every drawn cell.
  void Clear();

 private:
  int width_;
  int rows_ = 0;
  std::vector<Cell> cells_;
};

// A decoded file: its cells and its SAUCE record, if it has one.
struct Artwork {
  Canvas Cells;
  std::optional<SauceRecord> Sauce;
};

// The outcome of decoding: the artwork, or the error at the offending byte.
struct DecodeResult {
  Artwork Art;
  std::optional<ByteError> Error;

  bool Ok() const { return !Error.has_value(); }
};

// Decodes the bytes of a whole .ans file. The canvas is 80 columns wide, or as wide as the SAUCE
// record says.
DecodeResult DecodeAnsi(const Bytes& file);

}  // namespace Ans
