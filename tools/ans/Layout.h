// The layout file of the edition: which art files become the program's pictures and article
// banks, and the facts they are checked against. Reading it and checking that it is whole and
// consistent in itself; the art files are checked against it in Edition.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ans/Bytes.h"

namespace Ans {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int RowBytes = ScreenColumns * 2;
constexpr int MaxBankRows = 65535 / RowBytes;  // a bank stays below 65,536 bytes: 409 rows

// picture NAME FILE ROWS
struct PictureLine {
  std::string Name;
  std::string File;
  int Rows = 0;
  std::size_t Line = 0;
};

// blank NAME C1 R1 C2 R2: cells the program writes over, which the picture leaves blank.
struct BlankArea {
  std::string Picture;
  int FirstColumn = 0;
  int FirstRow = 0;
  int LastColumn = 0;
  int LastRow = 0;
  std::size_t Line = 0;
};

// bank N ROWS
struct BankLine {
  int Number = 0;
  int Rows = 0;
  std::size_t Line = 0;
};

// article KEY ITEM BANK FIRST RESERVED FILE
struct ArticleLine {
  std::string Key;
  int Item = 0;
  int Bank = 0;
  int First = 0;
  int Reserved = 0;
  std::string File;
  std::size_t Line = 0;
};

// The whole layout, each kind of line in the file's order.
struct Layout {
  std::vector<PictureLine> Pictures;
  std::vector<BlankArea> Blanks;
  std::vector<BankLine> Banks;
  std::vector<ArticleLine> Articles;
  std::vector<std::string> Lookup;
  std::size_t LookupLine = 0;

  // The picture line of this name, or nullptr.
  const PictureLine* FindPicture(const std::string& name) const;
  // The bank line of this number, or nullptr.
  const BankLine* FindBank(int number) const;
};

// The pictures the program shows, in the order of the shell's block and then the viewer's.
const std::vector<std::string>& PictureNames();

// Reads the layout file's text and checks it on its own terms (known names, numbers in range,
// nothing missing or twice). `file` names the layout in the diagnostics.
Layout ParseLayout(const std::string& text, const std::string& file,
                   std::vector<Diagnostic>& problems);

}  // namespace Ans
