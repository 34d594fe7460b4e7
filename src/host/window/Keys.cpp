// The window's key translation. Scan codes are those of the PC's keyboard (set 1, US layout);
// a character typed gets the scan code of the key that types it there, or 0.
#include "host/window/Keys.h"

#include <cstring>
#include <initializer_list>

#include "platform/Cp437.h"

namespace Window {

namespace {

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

// The characters of the PC keyboard's rows, unshifted and shifted, with the scan code of each
// row's first key; the keys of a row have consecutive codes.
struct KeyRow {
  const char* Plain;
  const char* Shifted;
  std::uint8_t FirstScan;
};

constexpr KeyRow KeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

constexpr std::uint8_t SpaceScan = 57;

// The scan code of the key that types a character on the PC's US keyboard; 0 for none.
std::uint8_t ScanCodeOf(char character) {
  if (character == ' ') return SpaceScan;
  if (character == '\0') return 0;
  for (const KeyRow& row : KeyRows) {
    for (const char* keys : {row.Plain, row.Shifted}) {
      const char* found = std::strchr(keys, character);
      if (found != nullptr) {
        return static_cast<std::uint8_t>(row.FirstScan + (found - keys));
      }
    }
  }
  return 0;
}

// Reads one code point of UTF-8 at text and moves past it; 0xFFFD for a malformed sequence.
std::uint32_t NextCodePoint(const char*& text) {
  const auto lead = static_cast<std::uint8_t>(*text++);
  if (lead < 0x80) return lead;
  int extra = 0;
  std::uint32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    code = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; i++) {
    const auto next = static_cast<std::uint8_t>(*text);
    if ((next & 0xC0) != 0x80) return 0xFFFD;  // cut short: the next byte starts anew
    code = (code << 6) | (next & 0x3F);
    text++;
  }
  return code;
}

// The code page 437 byte that shows a code point, among those a keyboard types (20h-FEh
// without 7Fh); 0 for none.
std::uint8_t Cp437ByteOf(std::uint32_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
  for (int byte = 0x80; byte < 0xFF; byte++) {
    if (Pc::Cp437Glyphs[byte] == code) return static_cast<std::uint8_t>(byte);
  }
  return 0;
}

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
