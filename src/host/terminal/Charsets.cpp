// The glyph sets of other character sets, through iconv, and the character set the locale names.
// (They implement part of Glyphs.h.)
#include <iconv.h>
#include <strings.h>

#include <cstring>

#include "platform/Cp437.h"
#include "vt/Glyphs.h"

namespace Terminal {

namespace {

// True when the text names UTF-8, however it is spelled (UTF-8, utf8, UTF8).
bool NamesUtf8(const char* name) {
  return name != nullptr && (strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0);
}

// The character set part of a locale's name (after the dot, before an @modifier), into out.
bool CharsetPartOf(const char* locale, char* out, std::size_t capacity) {
  const char* dot = locale != nullptr ? std::strchr(locale, '.') : nullptr;
  if (dot == nullptr) return false;
  std::size_t length = 0;
  for (const char* c = dot + 1; *c != '\0' && *c != '@'; c++) {
    if (length + 1 >= capacity) return false;
    out[length++] = *c;
  }
  out[length] = '\0';
  return length > 0;
}

// A glyph of one byte.
Glyph SingleByte(char byte) {
  Glyph glyph{};
  glyph.Bytes[0] = byte;
  glyph.Length = 1;
  return glyph;
}

// The glyph of a code page 437 byte in the set iconv converts to, if the set has it as one
// printable byte (no control code of either range).
bool ConvertGlyph(iconv_t converter, std::uint8_t byte, Glyph& glyph) {
  char utf8[4];
  const int length = Pc::EncodeGlyphUtf8(byte, utf8);
  char converted[8];
  char* in = utf8;
  std::size_t inLeft = static_cast<std::size_t>(length);
  char* out = converted;
  std::size_t outLeft = sizeof converted;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
  if (inLeft != 0 || out - converted != 1) return false;
  const auto value = static_cast<std::uint8_t>(converted[0]);
  if (value < 0x20 || (value >= 0x7F && value < 0xA0)) return false;
  glyph = SingleByte(converted[0]);
  return true;
}

}  // namespace

GlyphSet GlyphsInCharset(const char* charset, const LineDrawingSet& lines) {
  GlyphSet set;
  const iconv_t converter = iconv_open(charset, "UTF-8");
  const bool known = converter != reinterpret_cast<iconv_t>(-1);
  for (int byte = 0; byte < 256; byte++) {
    const auto character = static_cast<std::uint8_t>(byte);
    Glyph& glyph = set.Glyphs[byte];
    const bool blank = Pc::Cp437Glyphs[character] == 0x20;
    const bool ascii = Pc::Cp437Glyphs[character] < 0x7F && !blank;
    if (blank || ascii) {
      glyph = SingleByte(static_cast<char>(Pc::Cp437Glyphs[character]));
    } else if (known && ConvertGlyph(converter, character, glyph)) {
      // the set's own
    } else if (LineDrawingGlyph(character, lines, glyph)) {
      set.LineDrawn++;
    } else {
      glyph = SingleByte(AsciiStandIn(character));
      set.Approximated++;
    }
  }
  if (known) iconv_close(converter);
  return set;
}

CharsetChoice PickCharset(const char* localeName, const char* codeset, const char* requested) {
  CharsetChoice choice;
  const bool installed = localeName != nullptr;
  const bool plain =
      installed && (std::strcmp(localeName, "C") == 0 || std::strcmp(localeName, "POSIX") == 0);
  char name[sizeof choice.Name] = {};
  if (installed && !plain && codeset != nullptr && codeset[0] != '\0') {
    std::strncpy(name, codeset, sizeof name - 1);
  } else if (!installed && CharsetPartOf(requested, name, sizeof name)) {
    // Not installed, but its name says which set the terminal was set up for.
  } else {
    return choice;
  }
  choice.Assumed = false;
  if (NamesUtf8(name)) return choice;
  choice.Utf8 = false;
  std::memcpy(choice.Name, name, sizeof name);
  return choice;
}

}  // namespace Terminal
