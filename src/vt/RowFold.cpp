// Choosing the row a 24-row terminal leaves out, and the frame without it.
#include "vt/RowFold.h"

#include <cstring>

#include "platform/Cp437.h"

namespace Terminal {

namespace {

constexpr int Columns = Pc::ScreenColumns;
constexpr int Rows = Pc::ScreenRows;
constexpr int RowBytes = Columns * 2;

// How much a row holds, least first: nothing but blanks of one colour; glyphs or colours but no
// word (a frame's edge, a shade); words, counted by their letters and digits.
enum class Holds { Nothing, Glyphs, Words };

struct RowContent {
  Holds What = Holds::Nothing;
  int Count = 0;  // the glyphs (no words) or the letters and digits (words)

  bool LessThan(const RowContent& other) const {
    return What != other.What ? What < other.What : Count < other.Count;
  }
};

bool IsBlankGlyph(std::uint8_t character) {
  return Pc::Cp437Glyphs[character] == 0x20;
}

// Letters and digits of code page 437, its accented letters included.
bool IsLetterOrDigit(std::uint8_t character) {
  return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
         (character >= 'a' && character <= 'z') || (character >= 0x80 && character <= 0xA5);
}

RowContent ContentOf(const std::uint8_t* cells, int row) {
  const std::uint8_t* line = cells + row * RowBytes;
  const int background = (line[1] >> 4) & 0x07;
  int glyphs = 0;
  int letters = 0;
  bool colours = false;
  for (int column = 0; column < Columns; column++) {
    const std::uint8_t character = line[column * 2];
    const std::uint8_t attribute = line[column * 2 + 1];
    if (((attribute >> 4) & 0x07) != background) colours = true;
    if (IsBlankGlyph(character)) continue;
    glyphs++;
    if (IsLetterOrDigit(character)) letters++;
  }
  if (letters > 0) return {Holds::Words, letters};
  if (glyphs > 0 || colours) return {Holds::Glyphs, glyphs};
  return {};
}

}  // namespace

int RowToLeaveOut(const std::uint8_t* cells) {
  // Only an end row: the picture stays whole in between, and where an article scrolls, the row
  // left out stays the same.
  return ContentOf(cells, 0).LessThan(ContentOf(cells, Rows - 1)) ? 0 : Rows - 1;
}

ScreenFrame RowFold::Fold(const ScreenFrame& frame) {
  const int left = RowToLeaveOut(frame.Cells);
  std::memcpy(cells_, frame.Cells, static_cast<std::size_t>(left * RowBytes));
  std::memcpy(cells_ + left * RowBytes, frame.Cells + (left + 1) * RowBytes,
              static_cast<std::size_t>((Rows - 1 - left) * RowBytes));
  for (int column = 0; column < Columns; column++) {
    cells_[(Rows - 1) * RowBytes + column * 2] = ' ';
    cells_[(Rows - 1) * RowBytes + column * 2 + 1] = 0x07;
  }
  ScreenFrame folded = frame;
  folded.Cells = cells_;
  if (frame.CursorRow > left) folded.CursorRow = frame.CursorRow - 1;
  if (frame.CursorRow == left) folded.CursorVisible = false;
  return folded;
}

}  // namespace Terminal
