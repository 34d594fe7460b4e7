// The window's keys as the PC's keyboard would give them: SDL's key-down events for the keys
// without a character (arrows, Page Up/Down, Home/End, function keys) and for Enter, Escape,
// Backspace, Tab and Ctrl with a letter; SDL's text events for the characters typed, in code
// page 437. Ctrl-C and Ctrl-Break are the break key. Pure functions, so a table tests them.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/Pc.h"

namespace Window {

// What a key-down event means for the PC.
enum class KeyMeaning {
  Nothing,    // a key the PC gets through the text event, or none it knows
  Keystroke,  // a keystroke for the keyboard buffer
  Break,      // the break key
};

struct KeyDown {
  KeyMeaning Meaning = KeyMeaning::Nothing;
  Pc::KeyStroke Key{0, 0};
};

// The meaning of a key pressed (or repeated) with the modifiers held.
KeyDown TranslateKeyDown(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers);

// The most characters one text event holds (SDL's limit, 31 bytes of UTF-8).
constexpr int MostTextKeys = 32;

// The keystrokes of the characters of a text event (UTF-8); characters that code page 437 has
// no byte for are left out. Returns how many were written to keys.
int TranslateText(const char* utf8, Pc::KeyStroke (&keys)[MostTextKeys]);

}  // namespace Window
