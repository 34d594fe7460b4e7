// The screen and keyboard services of the program and the console operations they build on. This
// is the magazine's only contact with the screen and the keyboard.
#pragma once

#include <cstdint>

#include "screen/Text.h"

// One text-mode cell: a code page 437 character, then its attribute (bits 0-3 foreground,
// bits 4-6 background, bit 7 blink).
struct ScreenCell {
  std::uint8_t Char;
  std::uint8_t Attr;
};

constexpr int TextRowBytes = 160;  // one row of 80 cells
constexpr int VideoBufferBytes = 4000;

// The shown screen: the first 4,000 bytes of the colour text memory, display page 0.
std::uint8_t* VideoBuffer();

// The console's current attribute, used for every console write.
extern std::uint8_t TextAttribute;

// --- The program's own services ---

// Stores the text straight into cell memory from (column, row) on, all cells with the attribute;
// the cursor stays and TextAttribute is neither used nor changed. No clipping.
void WriteCellsAt(std::uint8_t column, std::uint8_t row, std::uint8_t attribute, TextView text);

// Zeroes the whole colour text memory: every cell of the screen becomes character 0, attribute 0.
void ClearVideoMemory();

// Writes the text centred on the row through the console, then ends the line.
void WriteCentered(TextView text, std::uint8_t row);

// Throws away the keys typed ahead; a scan code held back by ReadKey survives.
void FlushKeyboard();

// True when a key of the character code was typed ahead and is still in the buffer.
bool KeyTypedAhead(std::uint8_t code);

// Puts the hardware cursor at (column, row), each taken as signed 8-bit and clamped.
void MoveCursor(std::uint8_t column, std::uint8_t row);

// Switches the hardware cursor off (shape 26h, 07h).
void HideCursor();

// Switches the hardware cursor on over scan lines 5 to 6 (shape 05h, 06h).
void ShowCursor();

// --- Console operations ---

// Prepares the console before the program's first step: text mode, window, TextAttribute.
void StartConsole();

// Sets the foreground of TextAttribute; the background stays and blink is cleared.
void SetTextColor(std::uint8_t colour);

// Writes the characters at the cursor in TextAttribute, with CR, LF, BS and BEL, wrap and scroll.
void WriteText(TextView text);

// WriteText, then a line end (CR LF).
void WriteLine(TextView text);

// Fills the screen with spaces in TextAttribute and puts the cursor at column 1, row 1.
void ClearScreen();

// Reads one key code: a character's code, or 0 and then the scan code of a key without one.
std::uint8_t ReadKey();

// Acts on a pending break key, as every console write and read does: drops the typed keys, writes
// "^C" and a line end, and ends the program with exit code 255. Nothing when none is pending.
void CheckBreak();

// Forgets the console's state (held-back scan code, attribute), as at the program's start.
void ResetConsole();
