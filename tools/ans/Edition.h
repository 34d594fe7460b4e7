// The edition as the build stores it: every art file the layout names, decoded, checked against
// the layout and the index file, and laid out as the bytes of the pictures and article banks.
#pragma once

#include <string>
#include <vector>

#include "ans/AnsiArt.h"
#include "ans/Bytes.h"

namespace Ans {

constexpr int MinArticleHeight = 17;  // the viewer's page: an article fills at least that

// A picture's cells, 80 x Rows, two bytes each (character, attribute), row by row.
struct StoredPicture {
  std::string Name;
  int Rows = 0;
  Bytes Cells;
};

// A bank's rows of 160 bytes, its articles back to back.
struct StoredBank {
  int Number = 0;
  int Rows = 0;
  Bytes Cells;
};

// One row of the article locator.
struct LocatorEntry {
  std::string Key;
  int Item = 0;
  int Bank = 0;
  int Offset = 0;  // bytes from the start of the bank
  int RowsReserved = 0;
};

// Everything the generated code holds: the pictures in the order of PictureNames(), the banks by
// number, the locator in the lookup's order of sections and then by item.
struct Edition {
  std::vector<StoredPicture> Pictures;
  std::vector<StoredBank> Banks;
  std::vector<LocatorEntry> Locator;
};

// Reads the layout, the index and every art file, checks them, and fills the edition; false with
// every problem found when anything is wrong.
bool LoadEdition(const std::string& layoutPath, const std::string& indexPath, Edition& edition,
                 std::vector<Diagnostic>& problems);

// The cells of rows 1 to `rows` of a canvas as stored bytes, 80 columns of (character,
// attribute).
Bytes StoredCells(const Canvas& canvas, int rows);

}  // namespace Ans
