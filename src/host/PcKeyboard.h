// The PC's US keyboard as the hosts need it to turn a modern keyboard's characters into the
// keystrokes the BIOS gave: the scan code of the key that types a character, UTF-8 read one code
// point at a time, and the code page 437 byte of a character.
#pragma once

#include <cstdint>

namespace PcKeyboard {

// The scan code of the key that types a character on the PC's US keyboard; 0 for none.
std::uint8_t ScanCodeOf(char character);

// Reads one code point of UTF-8 at text and moves past it; 0xFFFD for a malformed sequence.
std::uint32_t NextCodePoint(const char*& text);

// The code page 437 byte that shows a code point, among those a keyboard types (20h-FEh
// without 7Fh); 0 for none.
std::uint8_t Cp437ByteOf(std::uint32_t code);

}  // namespace PcKeyboard
