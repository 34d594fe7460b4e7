// Finding the band of rows that moved: rows compared by hash under every shift, the shift that
// finds the most changed rows elsewhere, then the band under it that saves the most cells.
#include "vt/ScrollFinder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/Pc.h"

namespace Terminal {

namespace {

constexpr int Columns = Pc::ScreenColumns;
constexpr int Rows = Pc::ScreenRows;
// What a scroll costs, counted in cells of a row that need not be drawn.
constexpr int ScrollCostInCells = 6;

// A hash of a row of looks, to find rows that moved; four looks at a time.
std::uint64_t HashRow(const std::uint16_t* looks) {
  std::uint64_t hash = 0x9E3779B97F4A7C15u;
  for (int column = 0; column < Columns; column += 4) {
    std::uint64_t word = 0;
    std::memcpy(&word, looks + column, sizeof word);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 32;
  }
  return hash;
}

// How many cells of two rows of looks differ; four at a time, a lane of 16 bits each.
int DifferingCells(const std::uint16_t* a, const std::uint16_t* b) {
  int count = 0;
  for (int column = 0; column < Columns; column += 4) {
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    std::memcpy(&left, a + column, sizeof left);
    std::memcpy(&right, b + column, sizeof right);
    std::uint64_t lanes = left ^ right;  // a lane is not zero where the cells differ
    lanes |= lanes >> 8;
    lanes |= lanes >> 4;
    lanes |= lanes >> 2;
    lanes |= lanes >> 1;
    count += static_cast<int>(((lanes & 0x0001000100010001u) * 0x0001000100010001u) >> 48);
  }
  return count;
}

}  // namespace

bool FindScroll(const std::uint16_t* target, const std::uint16_t* shown, ScrollChoice& choice,
                int rows) {
  bool same[Rows];
  int changedRows = 0;
  for (int row = 0; row < rows; row++) {
    same[row] = std::memcmp(target + row * Columns, shown + row * Columns,
                            sizeof(std::uint16_t) * Columns) == 0;
    if (!same[row]) changedRows++;
  }
  if (changedRows < 3) return false;  // a scroll never pays for fewer
  std::uint64_t targetHash[Rows];
  std::uint64_t shownHash[Rows];
  for (int row = 0; row < rows; row++) {
    targetHash[row] = HashRow(target + row * Columns);
    shownHash[row] = HashRow(shown + row * Columns);
  }

  // The shift under which the most changed rows are found whole elsewhere; rows of one look
  // throughout (blank ones, mostly) are found anywhere and cheap to draw anyway, so they count not.
  bool uniform[Rows];
  for (int row = 0; row < rows; row++) {
    const std::uint16_t* line = target + row * Columns;
    uniform[row] = std::count(line, line + Columns, line[0]) == Columns;
  }
  int bestShift = 0;
  int bestMatches = 0;
  for (int distance = 1; distance < rows; distance++) {
    for (int shift : {distance, -distance}) {
      int matches = 0;
      for (int row = 0; row < rows; row++) {
        const int from = row + shift;
        if (from >= 0 && from < rows && !same[row] && !uniform[row] &&
            targetHash[row] == shownHash[from]) {
          matches++;
        }
      }
      if (matches > bestMatches) {
        bestMatches = matches;
        bestShift = shift;
      }
    }
  }
  if (bestMatches < 2) return false;  // one row moved is no band

  // Per row, the cells to draw without the scroll, with it, and when the row comes in anew.
  int unmoved[Rows];
  int moved[Rows];
  for (int row = 0; row < rows; row++) {
    unmoved[row] = same[row] ? 0 : DifferingCells(target + row * Columns, shown + row * Columns);
    const int from = row + bestShift;
    moved[row] = from >= 0 && from < rows
                     ? DifferingCells(target + row * Columns, shown + from * Columns)
                     : Columns;
  }
  // The band that saves the most: rows whose content came from within it, and the rows that
  // come in at its bottom (moving up) or top (moving down). Sums from row 0, for any band.
  int movedSaving[Rows + 1] = {0};
  int incomingSaving[Rows + 1] = {0};
  for (int row = 0; row < rows; row++) {
    movedSaving[row + 1] = movedSaving[row] + unmoved[row] - moved[row];
    incomingSaving[row + 1] = incomingSaving[row] + unmoved[row] - Columns;
  }
  const auto sum = [](const int* sums, int first, int last) {
    return sums[last + 1] - sums[first];
  };
  const int distance = bestShift > 0 ? bestShift : -bestShift;
  int bestSaving = ScrollCostInCells;
  bool found = false;
  for (int top = 0; top < rows; top++) {
    for (int bottom = top + distance; bottom < rows; bottom++) {
      const int saving = bestShift > 0 ? sum(movedSaving, top, bottom - distance) +
                                             sum(incomingSaving, bottom - distance + 1, bottom)
                                       : sum(incomingSaving, top, top + distance - 1) +
                                             sum(movedSaving, top + distance, bottom);
      if (saving > bestSaving) {
        bestSaving = saving;
        choice.Band = Scroll{top, bottom, bestShift};
        found = true;
      }
    }
  }
  choice.CellsWithout = 0;
  for (int row = 0; row < rows; row++) choice.CellsWithout += unmoved[row];
  choice.CellsWith = choice.CellsWithout - bestSaving;
  return found;
}

}  // namespace Terminal
