// The article list: each pass redraws the five list lines and the description line at fixed
// places; a key wait flushes the keyboard before every read.
#include "list/ArticleList.h"

#include "screen/KeyCodes.h"
#include "screen/Screen.h"
#include "state/ProgramState.h"

namespace {

constexpr std::uint8_t ListColumn = 10;
constexpr std::uint8_t CurrentRow = 16;
constexpr std::uint8_t DescriptionRow = 24;
constexpr char MiddleDot = '\xFA';

// Writes count spaces from (column, row) on, in the current colour.
void Blank(std::uint8_t column, std::uint8_t row, int count) {
  MoveCursor(column, row);
  BoundedText<80> spaces{};
  for (int i = 0; i < count; i++) spaces.Append(' ');
  WriteText(spaces);
}

// Draws entry n at (10, row): brackets, two-digit number and the right-aligned title.
void DrawListLine(std::uint8_t row, int n, bool current) {
  MoveCursor(ListColumn, row);
  SetTextColor(11);
  WriteText(current ? "((" : ".(");
  SetTextColor(current ? 15 : 7);
  if (n < 10) WriteText("0");
  WriteText(DecimalText(n));
  WriteText(PadLeft(State.Titles[n], 18, MiddleDot));
  SetTextColor(11);
  WriteText(current ? "))" : ").");
}

// One drawing pass: neighbours above, the description, the current line, neighbours below.
void DrawList() {
  Blank(ListColumn, 15, 24);
  Blank(ListColumn, 14, 24);
  if (State.ListIndex == 0) State.ListIndex = 1;
  const int index = State.ListIndex;
  if (index == 2) DrawListLine(15, 1, false);
  if (index >= 3) {
    DrawListLine(15, index - 1, false);
    DrawListLine(14, index - 2, false);
  }
  Blank(4, DescriptionRow, 72);
  SetTextColor(15);
  WriteCentered(State.Descriptions[index], DescriptionRow);
  Blank(ListColumn, CurrentRow, 24);
  DrawListLine(CurrentRow, index, true);
  SetTextColor(7);
  for (int k = 1; k <= 2; k++) {
    const auto row = static_cast<std::uint8_t>(CurrentRow + k);
    Blank(ListColumn, row, 24);
    if (index + k <= State.EntryCount) DrawListLine(row, index + k, false);
  }
}

// Waits for Enter, Escape, Up or Down, flushing the keys typed ahead before every read.
std::uint8_t ReadListKey() {
  do {
    FlushKeyboard();
    State.LastKey = ReadKey();
  } while (State.LastKey != KeyEnter && State.LastKey != KeyEscape && State.LastKey != KeyUp &&
           State.LastKey != KeyDown);
  return State.LastKey;
}

}  // namespace

BoundedText<255> PadLeft(TextView text, std::uint8_t width, char fill) {
  BoundedText<255> result{};
  const int fillCount = text.Length <= width ? width - text.Length : 0;
  for (int i = 0; i < fillCount; i++) result.Append(fill);
  for (int i = 0; i < text.Length && result.Length < width; i++) result.Append(text.Chars[i]);
  return result;
}

void RunArticleList() {
  for (;;) {
    DrawList();
    const std::uint8_t key = ReadListKey();
    if (key == KeyUp) {
      State.ListIndex = static_cast<std::uint8_t>(State.ListIndex - 1);
      if (State.ListIndex == 0) State.ListIndex = 1;
    } else if (key == KeyDown) {
      if (State.ListIndex + 1 >= State.EntryCount + 1) {
        State.ListIndex = State.EntryCount;
      } else {
        State.ListIndex = static_cast<std::uint8_t>(State.ListIndex + 1);
      }
    } else {
      State.Choice = State.ListIndex;
      return;
    }
  }
}
