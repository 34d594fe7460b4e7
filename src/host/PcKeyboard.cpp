// The PC's US keyboard: its rows of characters, UTF-8 decoding and code page 437 lookup.
#include "host/PcKeyboard.h"

#include <cstring>
#include <initializer_list>

#include "platform/Cp437.h"

namespace PcKeyboard {

namespace {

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

}  // namespace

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

}  // namespace PcKeyboard
