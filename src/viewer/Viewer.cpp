// The article viewer. Every step redraws the position fields and the whole window from the
// constant article rows, without comparing with what the screen shows.
#include "viewer/Viewer.h"

#include <cmath>
#include <cstring>

#include "art/Art.h"
#include "screen/KeyCodes.h"
#include "screen/RunError.h"
#include "screen/Screen.h"

namespace {

constexpr int WindowOffset = 7 * TextRowBytes;  // screen row 8, column 1
constexpr std::uint8_t MarkAttribute = 14;      // yellow on black

ArticleLocation ViewerArticle;
std::uint8_t ViewerLines;
std::int16_t TopRow;
std::uint8_t ViewerKey;

// Copies one article row into the window's row slot, or blank cells where the article stores no
// such row (only an index file of another issue can ask for one).
void CopyArticleRow(int articleRow, std::uint8_t* target) {
  const std::uint8_t* bank = ArticleBankBytes(ViewerArticle.Bank, 0);
  if (bank != nullptr && articleRow >= 0 && articleRow < ViewerArticle.Rows) {
    std::memcpy(target, bank + ViewerArticle.Offset + articleRow * TextRowBytes, TextRowBytes);
    return;
  }
  for (int cell = 0; cell < TextRowBytes; cell += 2) {
    target[cell] = 0;
    target[cell + 1] = 0x07;
  }
}

// True when the window's rows all lie within the article's stored rows.
bool WindowIsStored(std::int16_t top, std::uint16_t rows) {
  return ArticleBankBytes(ViewerArticle.Bank, 0) != nullptr && top + rows <= ViewerArticle.Rows;
}

}  // namespace

void ResetViewer() {
  ViewerArticle = ArticleLocation{};
  ViewerLines = 0;
  TopRow = 0;
  ViewerKey = 0;
}

std::uint8_t ReadKeyCode() {
  std::uint8_t code = 0;
  do {
    code = ReadKey();
  } while (code == 0);
  return code;
}

void ApplyScrollKey(std::int16_t& top, std::uint8_t key) {
  const std::int16_t height = ViewerLines;
  if (key == KeyUp) {
    if (top > 0) top = static_cast<std::int16_t>(top - 1);
  } else if (key == KeyDown) {
    if (top < height - WindowRows) top = static_cast<std::int16_t>(top + 1);
  } else if (key == KeyPageUp) {
    top = top - WindowRows < 1 ? 0 : static_cast<std::int16_t>(top - WindowRows);
  } else if (key == KeyPageDown) {
    top = top + 2 * WindowRows < height ? static_cast<std::int16_t>(top + WindowRows)
                                        : static_cast<std::int16_t>(height - WindowRows);
  } else if (key == KeyHome) {
    if (top > 0) top = 0;
  } else if (key == KeyEnd) {
    if (top < height) top = static_cast<std::int16_t>(height - WindowRows);
  }
}

void ShowPosition(std::int16_t lines, std::int16_t top) {
  const double bottomRow = top + WindowRows;
  SetTextColor(7);
  MoveCursor(53, 7);
  WriteText(DecimalText(static_cast<std::int32_t>(bottomRow), 3));
  MoveCursor(53, 7);
  if (bottomRow < 100) WriteText("0");
  MoveCursor(57, 7);
  if (lines < 100) WriteText("0");
  WriteText(DecimalText(lines));
  // The PC divides in floating point and traps a division by zero as run-time error 200.
  if (lines == 0) RunError(200, FailurePlace::PercentageOfNoRows);
  double percentage = bottomRow / lines * 100;
  if (percentage > 100) percentage = 100;
  SetTextColor(3);
  MoveCursor(13, 6);
  WriteText("    %");
  MoveCursor(13, 6);
  WriteText(DecimalText(static_cast<std::int32_t>(std::floor(percentage + 0.5)), 3));
  SetTextColor(7);
}

void DrawArticleWindow(std::int16_t top, std::uint16_t rows) {
  if (rows > 25 || top < 0) return;
  std::uint8_t* window = VideoBuffer() + WindowOffset;
  // Never past the 4,000th byte of the screen, whatever the row count.
  const int shownRows = rows <= 18 ? rows : 18;
  if (WindowIsStored(top, rows)) {
    const std::uint8_t* first = ArticleBankBytes(ViewerArticle.Bank, ViewerArticle.Offset);
    std::memcpy(window, first + top * TextRowBytes,
                static_cast<std::size_t>(shownRows) * TextRowBytes);
  } else {
    for (int i = 0; i < shownRows; i++) CopyArticleRow(top + i, window + i * TextRowBytes);
  }
  WriteCellsAt(3, 8, MarkAttribute, "/");
  WriteCellsAt(80, 8, MarkAttribute, ".");
}

void ViewArticle(std::uint8_t lines, TextView sectionKey, TextView title, TextView author,
                 std::int16_t item) {
  BoundedText<255> key{};
  key.Assign(sectionKey.Chars, sectionKey.Length);
  BoundedText<255> titleCopy{};
  titleCopy.Assign(title.Chars, title.Length);
  BoundedText<255> authorCopy{};
  authorCopy.Assign(author.Chars, author.Length);

  ViewerLines = lines;
  TopRow = 0;
  ClearScreen();
  ShowScreenImage(ViewerScreen);
  MoveCursor(5, 3);
  SetTextColor(7);
  WriteText(authorCopy);
  MoveCursor(5, 5);
  WriteText(titleCopy);
  SetTextColor(7);
  LocateArticle(key, item, ViewerArticle);

  ShowPosition(ViewerLines, TopRow);
  DrawArticleWindow(TopRow, WindowRows);
  do {
    FlushKeyboard();
    ViewerKey = ReadKeyCode();
    ApplyScrollKey(TopRow, ViewerKey);
    ShowPosition(ViewerLines, TopRow);
    DrawArticleWindow(TopRow, WindowRows);
  } while (ViewerKey != KeyEscape && ViewerKey != KeyEnter);
}
