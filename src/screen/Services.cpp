// The program's own screen and keyboard services: direct cell writes, clearing the video memory,
// centred lines, flushing the keyboard and looking through it, and placing and shaping the hardware
// cursor.
#include <cstring>

#include "platform/Pc.h"
#include "screen/Screen.h"

namespace {

// The cell memory that direct writes use: mode 7 text memory in the modes without colour.
std::uint8_t* DirectWriteMemory(int& size) {
  const std::uint8_t mode = Pc::Hardware.VideoMode;
  if (mode == 0 || mode == 2 || mode == 7) {
    size = Pc::MonoTextBytes;
    return Pc::Hardware.MonoText;
  }
  size = Pc::ColourTextBytes;
  return Pc::Hardware.ColourText;
}

// A coordinate as the cursor services take it: the byte read as a signed 8-bit number.
int SignedByte(std::uint8_t value) {
  return value >= 128 ? value - 256 : value;
}

}  // namespace

std::uint8_t* VideoBuffer() {
  return Pc::Hardware.ColourText;
}

void WriteCellsAt(std::uint8_t column, std::uint8_t row, std::uint8_t attribute, TextView text) {
  int size = 0;
  std::uint8_t* memory = DirectWriteMemory(size);
  // Offsets wrap as the PC's 16-bit address arithmetic does; stores past the memory are dropped.
  const unsigned rowIndex = static_cast<std::uint8_t>(row - 1);
  const unsigned columnIndex = static_cast<std::uint8_t>(column - 1);
  const unsigned start = ((rowIndex * Pc::Hardware.Columns + columnIndex) * 2) & 0xFFFF;
  for (unsigned i = 0; i < text.Length; i++) {
    const unsigned offset = (start + 2 * i) & 0xFFFF;
    if (offset + 1 >= static_cast<unsigned>(size)) continue;
    memory[offset] = static_cast<std::uint8_t>(text.Chars[i]);
    memory[offset + 1] = attribute;
  }
}

void ClearVideoMemory() {
  std::memset(Pc::Hardware.ColourText, 0, Pc::ColourTextBytes);
}

void WriteCentered(TextView text, std::uint8_t row) {
  const std::int16_t column = static_cast<std::int16_t>(45 - (text.Length / 2 + 4));
  MoveCursor(static_cast<std::uint8_t>(column & 0xFF), row);
  WriteLine(text);
}

void FlushKeyboard() {
  Pc::CollectTypedKeys();
  Pc::ClearKeyBuffer();
}

bool KeyTypedAhead(std::uint8_t code) {
  const Pc::KeyBuffer& keys = Pc::Hardware.Keyboard;
  for (int i = 0; i < keys.Count; i++) {
    if (keys.Keys[(keys.Head + i) % Pc::KeyBufferSize].Char == code) return true;
  }
  return false;
}

void MoveCursor(std::uint8_t column, std::uint8_t row) {
  int x = SignedByte(column);
  int y = SignedByte(row);
  if (x <= 1) x = 1;
  if (y <= 1) y = 1;
  if (x >= 80) x = 80;
  if (y >= 28) y = 28;
  Pc::Hardware.CursorColumn = static_cast<std::uint8_t>(x - 1);
  Pc::Hardware.CursorRow = static_cast<std::uint8_t>(y - 1);
}

void HideCursor() {
  Pc::Hardware.CursorStart = 0x26;
  Pc::Hardware.CursorEnd = 0x07;
}

void ShowCursor() {
  Pc::Hardware.CursorStart = 0x05;
  Pc::Hardware.CursorEnd = 0x06;
}
