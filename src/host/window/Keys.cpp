// The window's key translation. Scan codes are those of the PC's keyboard (set 1, US layout);
// a character typed gets the scan code of the key that types it there, or 0.
#include "host/window/Keys.h"

#include "host/PcKeyboard.h"

namespace Window {

namespace {

using PcKeyboard::Cp437ByteOf;
using PcKeyboard::NextCodePoint;
using PcKeyboard::ScanCodeOf;

// A key without a character of its own (or one whose character the key event gives).
struct NamedKey {
  SDL_Keycode Symbol;
  Pc::KeyStroke Key;
};

constexpr NamedKey NamedKeys[] = {
    {SDLK_UP, {0, 72}},     {SDLK_DOWN, {0, 80}},      {SDLK_LEFT, {0, 75}},
    {SDLK_RIGHT, {0, 77}},  {SDLK_PAGEUP, {0, 73}},    {SDLK_PAGEDOWN, {0, 81}},
    {SDLK_HOME, {0, 71}},   {SDLK_END, {0, 79}},       {SDLK_INSERT, {0, 82}},
    {SDLK_DELETE, {0, 83}}, {SDLK_RETURN, {13, 28}},   {SDLK_KP_ENTER, {13, 28}},
    {SDLK_ESCAPE, {27, 1}}, {SDLK_BACKSPACE, {8, 14}}, {SDLK_TAB, {9, 15}},
    {SDLK_F1, {0, 59}},     {SDLK_F2, {0, 60}},        {SDLK_F3, {0, 61}},
    {SDLK_F4, {0, 62}},     {SDLK_F5, {0, 63}},        {SDLK_F6, {0, 64}},
    {SDLK_F7, {0, 65}},     {SDLK_F8, {0, 66}},        {SDLK_F9, {0, 67}},
    {SDLK_F10, {0, 68}},    {SDLK_F11, {0, 133}},      {SDLK_F12, {0, 134}},
};

// The keypad's keys while Num Lock is off: the cursor keys printed on them.
struct KeypadKey {
  SDL_Scancode Scancode;
  Pc::KeyStroke Key;
};

constexpr KeypadKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_8, {0, 72}},      {SDL_SCANCODE_KP_2, {0, 80}}, {SDL_SCANCODE_KP_4, {0, 75}},
    {SDL_SCANCODE_KP_6, {0, 77}},      {SDL_SCANCODE_KP_9, {0, 73}}, {SDL_SCANCODE_KP_3, {0, 81}},
    {SDL_SCANCODE_KP_7, {0, 71}},      {SDL_SCANCODE_KP_1, {0, 79}}, {SDL_SCANCODE_KP_0, {0, 82}},
    {SDL_SCANCODE_KP_PERIOD, {0, 83}},
};

}  // namespace

KeyDown TranslateKeyDown(SDL_Keycode symbol, SDL_Scancode scancode, std::uint16_t modifiers) {
  const bool control = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & (KMOD_ALT | KMOD_GUI)) != 0;
  if (control && (symbol == SDLK_c || symbol == SDLK_PAUSE)) return {KeyMeaning::Break, {0, 0}};
  if (control && !alt && symbol >= SDLK_a && symbol <= SDLK_z) {
    const auto letter = static_cast<char>('a' + (symbol - SDLK_a));
    return {KeyMeaning::Keystroke,
            {static_cast<std::uint8_t>(letter - 'a' + 1), ScanCodeOf(letter)}};
  }
  if ((modifiers & KMOD_NUM) == 0) {
    for (const KeypadKey& key : KeypadKeys) {
      if (key.Scancode == scancode) return {KeyMeaning::Keystroke, key.Key};
    }
  }
  for (const NamedKey& key : NamedKeys) {
    if (key.Symbol == symbol) return {KeyMeaning::Keystroke, key.Key};
  }
  return {};
}

int TranslateText(const char* utf8, Pc::KeyStroke (&keys)[MostTextKeys]) {
  int count = 0;
  while (*utf8 != '\0' && count < MostTextKeys) {
    const std::uint8_t byte = Cp437ByteOf(NextCodePoint(utf8));
    if (byte == 0) continue;
    const std::uint8_t scan = byte < 0x80 ? ScanCodeOf(static_cast<char>(byte)) : std::uint8_t{0};
    keys[count++] = Pc::KeyStroke{byte, scan};
  }
  return count;
}

}  // namespace Window
