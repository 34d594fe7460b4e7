// The console: writes at the hardware cursor in TextAttribute with line ends, wrap and scroll,
// clearing the screen, reading keys with the held-back scan code of extended keys, and the break
// key, which ends the program at the next key read or write.
#include <cstring>

#include "platform/Pc.h"
#include "screen/Screen.h"

std::uint8_t TextAttribute = 0;

namespace {

// The console's window: the whole of the PC's screen.
constexpr int ConsoleColumns = Pc::ScreenColumns;
constexpr int ConsoleRows = Pc::ScreenRows;

// The scan code of the extended key whose 0 ReadKey returned last; 0 when none is held back.
std::uint8_t HeldScanCode = 0;

// The cell memory the console writes: the mode 7 text memory in mode 7, else the colour one.
std::uint8_t* ConsoleMemory() {
  return Pc::Hardware.VideoMode == 7 ? Pc::Hardware.MonoText : Pc::Hardware.ColourText;
}

// Moves rows 2-25 up to rows 1-24 and fills row 25 with spaces in TextAttribute.
void ScrollWindowUp() {
  std::uint8_t* memory = ConsoleMemory();
  const int rowBytes = ConsoleColumns * 2;
  std::memmove(memory, memory + rowBytes, static_cast<std::size_t>((ConsoleRows - 1) * rowBytes));
  std::uint8_t* last = memory + (ConsoleRows - 1) * rowBytes;
  for (int column = 0; column < ConsoleColumns; column++) {
    last[column * 2] = ' ';
    last[column * 2 + 1] = TextAttribute;
  }
}

// Moves the cursor one row down, scrolling the window when it would leave the last row.
void LineFeed(int& row) {
  if (row + 1 >= ConsoleRows) {
    ScrollWindowUp();
    row = ConsoleRows - 1;
  } else {
    row++;
  }
}

// Stores one character with TextAttribute in the cell at (column, row), counted from 0.
void StoreCharacter(int column, int row, char c) {
  std::uint8_t* cell = ConsoleMemory() + (row * ConsoleColumns + column) * 2;
  cell[0] = static_cast<std::uint8_t>(c);
  cell[1] = TextAttribute;
}

// Writes the characters without looking at the break flag.
void WriteCharacters(TextView text) {
  int column = Pc::Hardware.CursorColumn;
  int row = Pc::Hardware.CursorRow;
  for (int i = 0; i < text.Length; i++) {
    const char c = text.Chars[i];
    switch (static_cast<std::uint8_t>(c)) {
      case 13:
        column = 0;
        break;
      case 10:
        LineFeed(row);
        break;
      case 8:
        if (column > 0) column--;
        break;
      case 7:
        Pc::Beep();
        break;
      default:
        StoreCharacter(column, row, c);
        if (++column == ConsoleColumns) {
          column = 0;
          LineFeed(row);
        }
    }
  }
  Pc::Hardware.CursorColumn = static_cast<std::uint8_t>(column);
  Pc::Hardware.CursorRow = static_cast<std::uint8_t>(row);
}

}  // namespace

void CheckBreak() {
  if (Pc::BreakPending == 0) return;
  Pc::BreakPending = 0;
  Pc::CollectTypedKeys();
  Pc::ClearKeyBuffer();
  WriteText("^C\r\n");
  Pc::EndProgram(255);
}

void StartConsole() {
  const std::uint8_t mode = Pc::Hardware.VideoMode;
  if (mode > 3 && mode != 7) {
    Pc::Hardware.VideoMode = 3;
    Pc::Hardware.Columns = 80;
  }
  const std::uint8_t* underCursor =
      ConsoleMemory() + (Pc::Hardware.CursorRow * ConsoleColumns + Pc::Hardware.CursorColumn) * 2;
  TextAttribute = static_cast<std::uint8_t>(underCursor[1] & 0x7F);
}

void ResetConsole() {
  HeldScanCode = 0;
  TextAttribute = 0;
}

void SetTextColor(std::uint8_t colour) {
  TextAttribute = static_cast<std::uint8_t>((TextAttribute & 0x70) | (colour & 0x0F));
}

void WriteText(TextView text) {
  WriteCharacters(text);
  Pc::ScreenChanged();
  CheckBreak();
}

void WriteLine(TextView text) {
  WriteCharacters(text);
  WriteCharacters("\r\n");
  Pc::ScreenChanged();
  CheckBreak();
}

void ClearScreen() {
  std::uint8_t* memory = ConsoleMemory();
  for (int cell = 0; cell < ConsoleColumns * ConsoleRows; cell++) {
    memory[cell * 2] = ' ';
    memory[cell * 2 + 1] = TextAttribute;
  }
  Pc::Hardware.CursorColumn = 0;
  Pc::Hardware.CursorRow = 0;
  CheckBreak();
}

std::uint8_t ReadKey() {
  std::uint8_t code = 0;
  if (HeldScanCode != 0) {
    code = HeldScanCode;
    HeldScanCode = 0;
  } else {
    Pc::KeyStroke key{};
    while (!Pc::PopKey(key)) {
      if (Pc::BreakPending != 0) CheckBreak();
      Pc::WaitForKey();
    }
    code = key.Char;
    if (code == 0) HeldScanCode = key.Scan;
  }
  CheckBreak();
  return code;
}
