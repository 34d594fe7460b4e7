// The screen as text: rows in UTF-8, art rows, and the rows said after a key.
#include "host/web/ScreenText.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Cp437.h"

namespace Web {

namespace {

constexpr int RowBytes = Pc::ScreenColumns * 2;

// The glyph of the cell at column of a row, as a Unicode code point.
std::uint16_t GlyphAt(const std::uint8_t* row, int column) {
  return Pc::Cp437Glyphs[row[column * 2]];
}

bool IsBlank(std::uint16_t glyph) {
  return glyph == 0x20;
}

bool IsDigit(std::uint16_t glyph) {
  return glyph >= '0' && glyph <= '9';
}

// A letter of the Latin or Greek alphabets (code page 437 has both), or a digit.
bool IsLetterOrDigit(std::uint16_t glyph) {
  if (glyph < 0x80) {
    return IsDigit(glyph) || (glyph >= 'A' && glyph <= 'Z') || (glyph >= 'a' && glyph <= 'z');
  }
  const bool latin = glyph >= 0xC0 && glyph <= 0x24F && glyph != 0xD7 && glyph != 0xF7;
  const bool greek = glyph >= 0x370 && glyph <= 0x3FF;
  return latin || greek;
}

// The columns [first, last] of a row whose glyphs differ between two rows; false when none do.
bool ChangedColumns(const std::uint8_t* was, const std::uint8_t* now, int& first, int& last) {
  first = Pc::ScreenColumns;
  last = -1;
  for (int column = 0; column < Pc::ScreenColumns; column++) {
    if (was[column * 2] == now[column * 2]) continue;
    first = std::min(first, column);
    last = column;
  }
  return last >= 0;
}

// Whether the columns [first, last] of a row hold a word (two letters or digits side by side).
bool HoldsWord(const std::uint8_t* row, int first, int last) {
  for (int column = first; column < last; column++) {
    if (IsLetterOrDigit(GlyphAt(row, column)) && IsLetterOrDigit(GlyphAt(row, column + 1))) {
      return true;
    }
  }
  return false;
}

// Whether the rows differ only in digits (or blanks beside them): a counter that changed.
bool OnlyNumbersChanged(const std::uint8_t* was, const std::uint8_t* now) {
  for (int column = 0; column < Pc::ScreenColumns; column++) {
    if (now[column * 2] == was[column * 2]) continue;
    const std::uint16_t before = GlyphAt(was, column);
    const std::uint16_t after = GlyphAt(now, column);
    if (!(IsDigit(before) || IsBlank(before)) || !(IsDigit(after) || IsBlank(after))) return false;
  }
  return true;
}

// How many of the columns [first, last] differ between two rows, in their glyphs (byte 0 of a
// cell) or their colours (byte 1).
int Differences(const std::uint8_t* a, const std::uint8_t* b, int first, int last, int byte) {
  int count = 0;
  for (int column = first; column <= last; column++) {
    if (a[column * 2 + byte] != b[column * 2 + byte]) count++;
  }
  return count;
}

// How many of the columns [first, last] of a row stand out: a bright colour or a background.
int Emphasis(const std::uint8_t* row, int first, int last) {
  int count = 0;
  for (int column = first; column <= last; column++) {
    if ((row[column * 2 + 1] & 0x78) != 0) count++;
  }
  return count;
}

// The most glyphs in which a row's moved text may differ from where it came from: the marks a
// list draws around its entries, or a viewer beside its top row.
constexpr int MovedGlyphsMayDiffer = 2;

// What a changed row of the screen is, after a key.
enum class Change {
  None,    // nothing to say: unchanged, art, blanked, only a counter, or no word in what changed
  New,     // text that was nowhere on the screen before: a row that came in, a new page
  Moved,   // text that was on another row and moved here with its colours: a scroll
  Chosen,  // text that moved into brighter colours that stayed in place: a list's highlight
};

// The row of before, nearest to row at, whose columns [first, last] hold what row holds there
// (within a few glyphs); -1 for none.
int OriginOf(const std::uint8_t* before, const std::uint8_t* row, int at, int first, int last) {
  int origin = -1;
  for (int candidate = 0; candidate < Pc::ScreenRows; candidate++) {
    const std::uint8_t* other = before + candidate * RowBytes;
    if (candidate == at || Differences(row, other, first, last, 0) > MovedGlyphsMayDiffer) continue;
    if (origin < 0 || std::abs(candidate - at) < std::abs(origin - at)) origin = candidate;
  }
  return origin;
}

// What row at of now is, coming from the screen before.
Change ChangeOf(const std::uint8_t* before, const std::uint8_t* now, int at) {
  const std::uint8_t* row = now + at * RowBytes;
  const std::uint8_t* was = before + at * RowBytes;
  int first = 0;
  int last = 0;
  if (!ChangedColumns(was, row, first, last) || IsArtRow(row)) return Change::None;
  if (!HoldsWord(row, first, last) || OnlyNumbersChanged(was, row)) return Change::None;
  const int origin = OriginOf(before, row, at, first, last);
  if (origin < 0) return Change::New;
  const std::uint8_t* from = before + origin * RowBytes;
  const bool coloursStayed = Differences(row, was, first, last, 1) == 0;
  const bool brighter = Emphasis(row, first, last) > Emphasis(from, first, last);
  return coloursStayed && brighter ? Change::Chosen : Change::Moved;
}

}  // namespace

int RowText(const std::uint8_t* row, char* out) {
  int length = 0;
  for (int at = 0; at < RowBytes; at += 2) length += Pc::EncodeGlyphUtf8(row[at], out + length);
  return length;
}

bool IsArtRow(const std::uint8_t* row) {
  return !HoldsWord(row, 0, Pc::ScreenColumns - 1);
}

std::uint32_t SpokenRows(const std::uint8_t* before, const std::uint8_t* now) {
  Change changes[Pc::ScreenRows];
  int firstMoved = Pc::ScreenRows;
  int lastMoved = -1;
  bool chosen = false;
  for (int at = 0; at < Pc::ScreenRows; at++) {
    changes[at] = ChangeOf(before, now, at);
    if (changes[at] != Change::Moved && changes[at] != Change::Chosen) continue;
    firstMoved = std::min(firstMoved, at);
    lastMoved = at;
    chosen = chosen || changes[at] == Change::Chosen;
  }
  // Where a list moved its entries past its highlight, the entry that came in at its edge is not
  // what the reader looks for: the chosen one is.
  std::uint32_t rows = 0;
  int said = 0;
  for (int at = 0; at < Pc::ScreenRows && said < MostSpokenRows; at++) {
    const bool besideList = at >= firstMoved - 1 && at <= lastMoved + 1;
    const bool newText = changes[at] == Change::New && !(chosen && besideList);
    if (!newText && changes[at] != Change::Chosen) continue;
    rows |= 1u << at;
    said++;
  }
  return rows;
}

}  // namespace Web
