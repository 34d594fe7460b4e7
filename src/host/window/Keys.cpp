// The window's key translation. Scan codes are those of the PC's keyboard (set 1, US layout);
// a character typed gets the scan code of the key that types it there, or 0.
#include "host/window/Keys.h"

#include "platform/PcKeyboard.h"

namespace Window {

namespace {

using PcKeyboard::NamedKey;

// A key without a character of its own (or one whose character the key event gives), by SDL's
// key code, and the keypad key that is the same key while Num Lock is off.
struct WindowKey {
  SDL_Keycode Symbol;
  SDL_Scancode Keypad;  // SDL_SCANCODE_UNKNOWN for none
  NamedKey Key;
};

constexpr WindowKey WindowKeys[] = {
    {SDLK_UP, SDL_SCANCODE_KP_8, PcKeyboard::Up},
    {SDLK_DOWN, SDL_SCANCODE_KP_2, PcKeyboard::Down},
    {SDLK_LEFT, SDL_SCANCODE_KP_4, PcKeyboard::Left},
    {SDLK_RIGHT, SDL_SCANCODE_KP_6, PcKeyboard::Right},
    {SDLK_PAGEUP, SDL_SCANCODE_KP_9, PcKeyboard::PageUp},
    {SDLK_PAGEDOWN, SDL_SCANCODE_KP_3, PcKeyboard::PageDown},
    {SDLK_HOME, SDL_SCANCODE_KP_7, PcKeyboard::Home},
    {SDLK_END, SDL_SCANCODE_KP_1, PcKeyboard::End},
    {SDLK_INSERT, SDL_SCANCODE_KP_0, PcKeyboard::Insert},
    {SDLK_DELETE, SDL_SCANCODE_KP_PERIOD, PcKeyboard::Delete},
    {SDLK_RETURN, SDL_SCANCODE_UNKNOWN, PcKeyboard::Enter},
    {SDLK_KP_ENTER, SDL_SCANCODE_UNKNOWN, PcKeyboard::Enter},
    {SDLK_ESCAPE, SDL_SCANCODE_UNKNOWN, PcKeyboard::Escape},
    {SDLK_BACKSPACE, SDL_SCANCODE_UNKNOWN, PcKeyboard::Backspace},
    {SDLK_TAB, SDL_SCANCODE_UNKNOWN, PcKeyboard::Tab},
    {SDLK_F1, SDL_SCANCODE_UNKNOWN, PcKeyboard::F1},
    {SDLK_F2, SDL_SCANCODE_UNKNOWN, PcKeyboard::F2},
    {SDLK_F3, SDL_SCANCODE_UNKNOWN, PcKeyboard::F3},
    {SDLK_F4, SDL_SCANCODE_UNKNOWN, PcKeyboard::F4},
    {SDLK_F5, SDL_SCANCODE_UNKNOWN, PcKeyboard::F5},
    {SDLK_F6, SDL_SCANCODE_UNKNOWN, PcKeyboard::F6},
    {SDLK_F7, SDL_SCANCODE_UNKNOWN, PcKeyboard::F7},
    {SDLK_F8, SDL_SCANCODE_UNKNOWN, PcKeyboard::F8},
    {SDLK_F9, SDL_SCANCODE_UNKNOWN, PcKeyboard::F9},
    {SDLK_F10, SDL_SCANCODE_UNKNOWN, PcKeyboard::F10},
    {SDLK_F11, SDL_SCANCODE_UNKNOWN, PcKeyboard::F11},
    {SDLK_F12, SDL_SCANCODE_UNKNOWN, PcKeyboard::F12},
};

}  // namespace

KeyDown TranslateKeyDown(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers) {
  const bool control = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & (KMOD_ALT | KMOD_GUI)) != 0;
  if (control && (symbol == SDLK_c || symbol == SDLK_PAUSE)) return {KeyMeaning::Break, {0, 0}};
  if (control && !alt && symbol >= SDLK_a && symbol <= SDLK_z) {
    const auto letter = static_cast<char>('a' + (symbol - SDLK_a));
    return {KeyMeaning::Keystroke, PcKeyboard::ControlKeyStroke(letter)};
  }
  if ((modifiers & KMOD_NUM) == 0) {
    for (const WindowKey& key : WindowKeys) {
      if (key.Keypad != SDL_SCANCODE_UNKNOWN && key.Keypad == scancode) {
        return {KeyMeaning::Keystroke, PcKeyboard::KeyStrokeOf(key.Key)};
      }
    }
  }
  for (const WindowKey& key : WindowKeys) {
    if (key.Symbol == symbol) return {KeyMeaning::Keystroke, PcKeyboard::KeyStrokeOf(key.Key)};
  }
  return {};
}

int TranslateText(const char* utf8, Pc::KeyStroke (&keys)[MostTextKeys]) {
  int count = 0;
  while (*utf8 != '\0' && count < MostTextKeys) {
    const Pc::KeyStroke key = PcKeyboard::CharacterKeyStroke(PcKeyboard::NextCodePoint(utf8));
    if (key.Char != 0) keys[count++] = key;
  }
  return count;
}

}  // namespace Window
