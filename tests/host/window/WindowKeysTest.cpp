// The window's keys: what each key event becomes in the PC's keyboard buffer.
#include "host/window/Keys.h"

#include <gtest/gtest.h>

namespace {

using Window::KeyMeaning;

TEST(WindowKeys, KeyEventsBecomeThePcsKeystrokes) {
  struct Case {
    SDL_Keycode Symbol;
    SDL_Scancode Scancode;
    std::uint16_t Modifiers;
    KeyMeaning Meaning;
    std::uint8_t Char, Scan;
  };
  const Case cases[] = {
      {SDLK_UP, SDL_SCANCODE_UP, 0, KeyMeaning::Keystroke, 0, 72},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, KeyMeaning::Keystroke, 0, 80},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, KeyMeaning::Keystroke, 0, 75},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, KeyMeaning::Keystroke, 0, 77},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, KeyMeaning::Keystroke, 0, 73},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, KeyMeaning::Keystroke, 0, 81},
      {SDLK_HOME, SDL_SCANCODE_HOME, 0, KeyMeaning::Keystroke, 0, 71},
      {SDLK_END, SDL_SCANCODE_END, 0, KeyMeaning::Keystroke, 0, 79},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, KeyMeaning::Keystroke, 13, 28},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, KeyMeaning::Keystroke, 13, 28},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, KeyMeaning::Keystroke, 27, 1},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, KeyMeaning::Keystroke, 8, 14},
      {SDLK_F1, SDL_SCANCODE_F1, 0, KeyMeaning::Keystroke, 0, 59},
      {SDLK_F10, SDL_SCANCODE_F10, 0, KeyMeaning::Keystroke, 0, 68},
      {SDLK_F12, SDL_SCANCODE_F12, 0, KeyMeaning::Keystroke, 0, 134},
      // The keypad's cursor keys without Num Lock; with it, its digits come as text.
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, KeyMeaning::Keystroke, 0, 72},
      {SDLK_KP_3, SDL_SCANCODE_KP_3, 0, KeyMeaning::Keystroke, 0, 81},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, KeyMeaning::Nothing, 0, 0},
      // Ctrl with a letter is its control code; Ctrl-C and Ctrl-Break are the break key.
      {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, KeyMeaning::Keystroke, 1, 30},
      {SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, KeyMeaning::Keystroke, 26, 44},
      {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, KeyMeaning::Break, 0, 0},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL, KeyMeaning::Break, 0, 0},
      // Keys that type a character are left to the text event.
      {SDLK_a, SDL_SCANCODE_A, 0, KeyMeaning::Nothing, 0, 0},
      {SDLK_h, SDL_SCANCODE_H, KMOD_LSHIFT, KeyMeaning::Nothing, 0, 0},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, KeyMeaning::Nothing, 0, 0},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KeyMeaning::Nothing, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Symbol);
    const Window::KeyDown key = Window::TranslateKeyDown(c.Symbol, c.Scancode, c.Modifiers);
    EXPECT_EQ(key.Meaning, c.Meaning);
    if (c.Meaning != KeyMeaning::Keystroke) continue;
    EXPECT_EQ(key.Key.Char, c.Char);
    EXPECT_EQ(key.Key.Scan, c.Scan);
  }
}

TEST(WindowKeys, TypedTextBecomesCodePage437Characters) {
  Pc::KeyStroke keys[Window::MostTextKeys];
  // "H" is the Up key's code to the program; é is 82h; the euro sign has no byte and is left out.
  const int count = Window::TranslateText(
      "aH \xC3\xA9\xE2\x82\xAC"
      "7",
      keys);
  ASSERT_EQ(count, 5);
  const Pc::KeyStroke expected[] = {{'a', 30}, {'H', 35}, {' ', 57}, {0x82, 0}, {'7', 8}};
  for (int i = 0; i < count; i++) {
    EXPECT_EQ(keys[i].Char, expected[i].Char) << i;
    EXPECT_EQ(keys[i].Scan, expected[i].Scan) << i;
  }
  EXPECT_EQ(Window::TranslateText("\xC3", keys), 0);  // a cut-off sequence types nothing
}

}  // namespace
