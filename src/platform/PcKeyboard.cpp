// The PC's US keyboard: its named keys' codes, its rows of characters, the keypad, UTF-8
// decoding and code page 437 lookup.
#include "platform/PcKeyboard.h"

#include <cstring>
#include <initializer_list>

#include "platform/Cp437.h"

namespace PcKeyboard {

namespace {

// The keystrokes of a named key: alone, with Shift, with Ctrl, with Alt.
struct NamedKeyCodes {
  Pc::KeyStroke Plain, Shifted, Control, Alt;
};

// A key without a character: the scan codes alone, with Shift, with Ctrl, with Alt.
constexpr NamedKeyCodes Extended(std::uint8_t plain, std::uint8_t shifted, std::uint8_t control,
                                 std::uint8_t alt) {
  return {{0, plain}, {0, shifted}, {0, control}, {0, alt}};
}

// In the order of NamedKey.
constexpr NamedKeyCodes NamedKeys[] = {
    Extended(71, 71, 119, 151),  // Home
    Extended(72, 72, 141, 152),  // Up
    Extended(73, 73, 132, 153),  // PageUp
    Extended(75, 75, 115, 155),  // Left
    Extended(77, 77, 116, 157),  // Right
    Extended(79, 79, 117, 159),  // End
    Extended(80, 80, 145, 160),  // Down
    Extended(81, 81, 118, 161),  // PageDown
    Extended(82, 82, 146, 162),  // Insert
    Extended(83, 83, 147, 163),  // Delete
    Extended(59, 84, 94, 104),   // F1; F2-F10 follow each of its codes
    Extended(60, 85, 95, 105),
    Extended(61, 86, 96, 106),
    Extended(62, 87, 97, 107),
    Extended(63, 88, 98, 108),
    Extended(64, 89, 99, 109),
    Extended(65, 90, 100, 110),
    Extended(66, 91, 101, 111),
    Extended(67, 92, 102, 112),
    Extended(68, 93, 103, 113),
    Extended(133, 135, 137, 139),             // F11
    Extended(134, 136, 138, 140),             // F12
    Extended(15, 15, 148, 165),               // Shift-Tab
    {{13, 28}, {13, 28}, {10, 28}, {0, 28}},  // Enter
    {{27, 1}, {27, 1}, {27, 1}, {0, 1}},      // Escape
    {{8, 14}, {8, 14}, {0x7F, 14}, {0, 14}},  // Backspace
    {{9, 15}, {0, 15}, {0, 148}, {0, 165}},   // Tab
};
static_assert(sizeof NamedKeys / sizeof NamedKeys[0] == NoKey, "a row for every named key");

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

// The keys besides the letters whose Ctrl form types a control code, and the code.
struct ControlCharacter {
  char Key;
  std::uint8_t Code;
};

constexpr ControlCharacter ControlCharacters[] = {
    {'2', 0x00}, {'[', 0x1B}, {'\\', 0x1C}, {']', 0x1D}, {'6', 0x1E}, {'-', 0x1F},
};

// The keypad's keys with Num Lock on: their characters, and their scan codes in the same order.
constexpr char KeypadCharacters[] = "7894561230.*-+/";
constexpr std::uint8_t KeypadScans[] = {
    71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83, 55, 74, 78, 53,
};
static_assert(sizeof KeypadScans == sizeof KeypadCharacters - 1, "a scan code for every key");

}  // namespace

Pc::KeyStroke KeyStrokeOf(NamedKey key, Held held) {
  if (key >= NoKey) return Pc::KeyStroke{0, 0};
  const NamedKeyCodes& codes = NamedKeys[key];
  switch (held) {
    case Held::Shift:
      return codes.Shifted;
    case Held::Control:
      return codes.Control;
    case Held::Alt:
      return codes.Alt;
    case Held::Nothing:
      break;
  }
  return codes.Plain;
}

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

std::uint8_t AltScanCodeOf(char character) {
  const std::uint8_t scan = ScanCodeOf(character);
  return (scan >= 2 && scan <= 13) ? static_cast<std::uint8_t>(scan + 118) : scan;
}

Pc::KeyStroke ControlKeyStroke(char character) {
  const std::uint8_t scan = ScanCodeOf(character);
  if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')) {
    return Pc::KeyStroke{static_cast<std::uint8_t>(character & 0x1F), scan};
  }
  for (const ControlCharacter& control : ControlCharacters) {
    if (control.Key == character) return Pc::KeyStroke{control.Code, scan};
  }
  return Pc::KeyStroke{0, 0};
}

Pc::KeyStroke KeypadKeyStroke(char character) {
  const char* found = character != '\0' ? std::strchr(KeypadCharacters, character) : nullptr;
  if (found == nullptr) return Pc::KeyStroke{0, 0};
  return Pc::KeyStroke{static_cast<std::uint8_t>(character), KeypadScans[found - KeypadCharacters]};
}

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

std::uint8_t Cp437ByteOf(std::uint32_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
  for (int byte = 0x80; byte < 0xFF; byte++) {
    if (Pc::Cp437Glyphs[byte] == code) return static_cast<std::uint8_t>(byte);
  }
  return 0;
}

Pc::KeyStroke CharacterKeyStroke(std::uint32_t code) {
  const std::uint8_t byte = Cp437ByteOf(code);
  const std::uint8_t scan = byte < 0x80 ? ScanCodeOf(static_cast<char>(byte)) : std::uint8_t{0};
  return Pc::KeyStroke{byte, scan};
}

}  // namespace PcKeyboard
