// The page's keys: what each KeyboardEvent becomes in the PC's keyboard buffer, and which ones
// the page keeps from the browser.
#include "host/web/WebKeys.h"

#include <gtest/gtest.h>

namespace {

using Web::KeyMeaning;

TEST(WebKeys, KeyboardEventsBecomeThePcsKeystrokes) {
  struct Case {
    const char* Code;
    const char* Key;
    int Modifiers;
    KeyMeaning Meaning;
    std::uint8_t Char, Scan;
  };
  const Case cases[] = {
      {"ArrowUp", "ArrowUp", 0, KeyMeaning::Keystroke, 0, 72},
      {"ArrowDown", "ArrowDown", 0, KeyMeaning::Keystroke, 0, 80},
      {"PageUp", "PageUp", 0, KeyMeaning::Keystroke, 0, 73},
      {"PageDown", "PageDown", Web::ShiftHeld, KeyMeaning::Keystroke, 0, 81},
      {"Home", "Home", 0, KeyMeaning::Keystroke, 0, 71},
      {"End", "End", 0, KeyMeaning::Keystroke, 0, 79},
      {"Enter", "Enter", 0, KeyMeaning::Keystroke, 13, 28},
      {"NumpadEnter", "Enter", 0, KeyMeaning::Keystroke, 13, 28},
      {"Escape", "Escape", 0, KeyMeaning::Keystroke, 27, 1},
      {"Backspace", "Backspace", 0, KeyMeaning::Keystroke, 8, 14},
      // The keypad without Num Lock: the browser names the cursor key printed on it.
      {"Numpad8", "ArrowUp", 0, KeyMeaning::Keystroke, 0, 72},
      {"Numpad3", "PageDown", 0, KeyMeaning::Keystroke, 0, 81},
      // Printable keys: the character and the scan code of the key in its place; the capitals
      // H, P, I, Q, G, O carry the codes of Up, Down, Page Up, Page Down, Home and End.
      {"KeyH", "H", Web::ShiftHeld, KeyMeaning::Keystroke, 72, 35},
      {"KeyP", "P", Web::ShiftHeld, KeyMeaning::Keystroke, 80, 25},
      {"KeyI", "I", Web::ShiftHeld, KeyMeaning::Keystroke, 73, 23},
      {"KeyQ", "Q", Web::ShiftHeld, KeyMeaning::Keystroke, 81, 16},
      {"KeyG", "G", Web::ShiftHeld, KeyMeaning::Keystroke, 71, 34},
      {"KeyO", "O", Web::ShiftHeld, KeyMeaning::Keystroke, 79, 24},
      {"KeyA", "a", 0, KeyMeaning::Keystroke, 'a', 30},
      {"Digit7", "7", 0, KeyMeaning::Keystroke, '7', 8},
      {"Space", " ", 0, KeyMeaning::Keystroke, ' ', 57},
      {"Slash", "/", 0, KeyMeaning::Keystroke, '/', 53},
      // Another layout: the scan code of the key's place, the character the layout types.
      {"KeyQ", "a", 0, KeyMeaning::Keystroke, 'a', 16},
      {"Digit2", "\xC3\xA9", 0, KeyMeaning::Keystroke, 0x82, 3},  // é is 82h
      {"KeyQ", "@", Web::ControlHeld | Web::AltHeld | Web::AltGraphHeld, KeyMeaning::Keystroke, '@',
       16},
      {"", "\xE2\x82\xAC", 0, KeyMeaning::Nothing, 0, 0},  // the euro sign has no byte
      {"Quote", "Dead", 0, KeyMeaning::Nothing, 0, 0},
      // Ctrl-C, Pause and Ctrl-Break are the break key, also where C is no Latin letter.
      {"KeyC", "c", Web::ControlHeld, KeyMeaning::Break, 0, 0},
      {"KeyC", "C", Web::ControlHeld | Web::ShiftHeld, KeyMeaning::Break, 0, 0},
      {"KeyC", "\xD1\x81", Web::ControlHeld, KeyMeaning::Break, 0, 0},
      {"Pause", "Pause", 0, KeyMeaning::Break, 0, 0},
      {"Pause", "Cancel", Web::ControlHeld, KeyMeaning::Break, 0, 0},
      // The browser's own keys stay the browser's: shortcuts, function keys, modifiers.
      {"KeyR", "r", Web::ControlHeld, KeyMeaning::Nothing, 0, 0},
      {"KeyL", "l", Web::MetaHeld, KeyMeaning::Nothing, 0, 0},
      {"ArrowLeft", "ArrowLeft", Web::AltHeld, KeyMeaning::Nothing, 0, 0},
      {"KeyV", "v", Web::ControlHeld, KeyMeaning::Nothing, 0, 0},  // V types no C on Dvorak
      {"F5", "F5", 0, KeyMeaning::Nothing, 0, 0},
      {"F12", "F12", 0, KeyMeaning::Nothing, 0, 0},
      // Tab and Shift-Tab move the page's focus between the screen and its controls.
      {"Tab", "Tab", 0, KeyMeaning::Nothing, 0, 0},
      {"Tab", "Tab", Web::ShiftHeld, KeyMeaning::Nothing, 0, 0},
      {"ShiftLeft", "Shift", Web::ShiftHeld, KeyMeaning::Nothing, 0, 0},
      {"", "", 0, KeyMeaning::Nothing, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Code) + " " + c.Key);
    const Web::KeyDown key = Web::TranslateKey(c.Code, c.Key, c.Modifiers);
    EXPECT_EQ(key.Meaning, c.Meaning);
    EXPECT_EQ(Web::KeptFromBrowser(key), c.Meaning != KeyMeaning::Nothing);
    if (c.Meaning != KeyMeaning::Keystroke) continue;
    EXPECT_EQ(key.Key.Char, c.Char);
    EXPECT_EQ(key.Key.Scan, c.Scan);
  }
}

}  // namespace
