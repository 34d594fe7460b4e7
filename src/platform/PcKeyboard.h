// The PC's US keyboard as the hosts need it to turn a modern keyboard's keys and characters into
// the keystrokes the BIOS gave (character code and scan code): the keys without a character of
// their own, and Enter, Escape, Backspace and Tab, alone and with a modifier; the scan code of the
// key that types a character, with Alt and with Ctrl; the numeric keypad; UTF-8 read one code
// point at a time, and the code page 437 byte of a character typed. Every host, the headless one
// included, takes its keystrokes from here. The magazine names the few codes it judges itself
// (screen/KeyCodes.h); they are the PC's, as here.
#pragma once

#include <cstdint>

#include "platform/Pc.h"

namespace PcKeyboard {

// The keys the hosts name, which give no character of their own (but Enter, Escape, Backspace
// and Tab, which give a control code).
enum NamedKey : std::uint8_t {
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  BackTab,  // Shift-Tab, which terminals send as a key of its own
  Enter,
  Escape,
  Backspace,
  Tab,
  NoKey
};

// The modifier a key is pressed with. With several, the strongest counts (Alt, then Ctrl, then
// Shift), as the PC's keyboard routine ranks them.
enum class Held : std::uint8_t { Nothing, Shift, Control, Alt };

// The keystroke of a named key with the modifier held; {0, 0} for NoKey.
Pc::KeyStroke KeyStrokeOf(NamedKey key, Held held = Held::Nothing);

// The scan code of the key that types a character on the PC's US keyboard; 0 for none.
std::uint8_t ScanCodeOf(char character);

// The scan code the PC gives for Alt with the key that types a printable character: the digit
// row has codes of its own (120-131), every other key keeps its scan code.
std::uint8_t AltScanCodeOf(char character);

// The keystroke of Ctrl with the key that types a character: a letter (Ctrl-A is code 1), or one
// of the keys whose Ctrl form is a control code too (2 @, 6 ^, - _, [ \ ]); {0, 0} for others.
Pc::KeyStroke ControlKeyStroke(char character);

// The keystroke of a key of the numeric keypad with Num Lock on: its character and the keypad's
// scan code (the digits' keys are those of Home, Up, ... when Num Lock is off); {0, 0} for a
// character the keypad has no key for.
Pc::KeyStroke KeypadKeyStroke(char character);

// Reads one code point of UTF-8 at text and moves past it; 0xFFFD for a malformed sequence.
std::uint32_t NextCodePoint(const char*& text);

// The code page 437 byte that shows a typed character, among the printable ones (20h-FEh without
// 7Fh); 0 for none. A character whose glyph is a control code's (the smiling face of 01h, the
// note of 0Dh, the arrow of 1Bh) is no control code when typed: the PC typed those only with
// Ctrl or Alt and the keypad, and a pasted note or arrow must not act as Enter or Escape.
std::uint8_t Cp437ByteOf(std::uint32_t code);

// The keystroke of a typed character: its code page 437 byte, with the scan code of the key that
// types it where that is an ASCII one; {0, 0} when code page 437 has no such character.
Pc::KeyStroke CharacterKeyStroke(std::uint32_t code);

}  // namespace PcKeyboard
