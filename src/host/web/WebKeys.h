// The page's keys as the PC's keyboard would give them: a browser's KeyboardEvent (its code, its
// key and the modifiers held) becomes a keystroke for the BIOS buffer, the break key, or nothing.
// Named keys (arrows, Page Up/Down, Home/End, Enter, Escape, ...) come from the event's key; a
// printable key gives its character in code page 437 with the scan code of the key in that place
// on the PC's US keyboard, so that H, P, I, Q, G and O act as they did there. Ctrl-C and Pause
// (or Ctrl-Break) are the break key. Combinations with Ctrl, Alt or Meta stay the browser's, and
// so do the function keys, which the reader does not use, and Tab, which moves the focus. Pure
// functions, so a table tests them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Pc.h"

namespace Web {

// The modifiers of a KeyboardEvent, as the page passes them.
constexpr int ShiftHeld = 1;
constexpr int ControlHeld = 2;
constexpr int AltHeld = 4;
constexpr int MetaHeld = 8;
constexpr int AltGraphHeld = 16;  // the AltGr key, which some layouts need to type characters

// What a key-down event means for the PC.
enum class KeyMeaning {
  Nothing,    // a key the PC does not get: the browser keeps it
  Keystroke,  // a keystroke for the keyboard buffer
  Break,      // the break key
};

struct KeyDown {
  KeyMeaning Meaning = KeyMeaning::Nothing;
  Pc::KeyStroke Key{0, 0};
};

// The meaning of a key pressed (or repeated): code and key as KeyboardEvent names them
// ("KeyH" and "H", "ArrowUp" and "ArrowUp", "Pause" and "Pause"), modifiers as the bits above.
KeyDown TranslateKey(std::string_view code, std::string_view key, int modifiers);

// Whether the page keeps the event from the browser (preventDefault): only for keys the PC gets.
inline bool KeptFromBrowser(const KeyDown& key) {
  return key.Meaning != KeyMeaning::Nothing;
}

}  // namespace Web
