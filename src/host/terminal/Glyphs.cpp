// The glyph sets of the terminal host: UTF-8 from the display's table, other character sets
// through iconv with ASCII stand-ins, and the character set the locale names.
#include "host/terminal/Glyphs.h"

#include <iconv.h>
#include <strings.h>

#include <cstring>

#include "platform/Cp437.h"

namespace Terminal {

namespace {

// The closest ASCII character to every code page 437 glyph, byte by byte: faces and suits,
// arrows, accented letters without their accents, shades and blocks as . : # and #, the box
// drawing lines as | - = and +, Greek and mathematical signs as the Latin letter or sign nearest.
constexpr char AsciiStandIns[257] =
    " oo****.#o#oodd*><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

// The code page 437 glyphs the VT100's line-drawing set has, by its names for them (terminfo's
// acsc pairs map those to the terminal's own characters): the lines, single and double (the
// set has only single ones), the checkerboard, the bullet, the degree and plus-minus signs, the
// comparisons, pi, the pound sign, the diamond and the arrows.
struct LineDrawingName {
  std::uint8_t Byte;
  char Name;
};

constexpr LineDrawingName LineDrawingNames[] = {
    {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'},
    {0xD6, 'l'}, {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'}, {0xC0, 'm'}, {0xC8, 'm'},
    {0xD4, 'm'}, {0xD3, 'm'}, {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'}, {0xC3, 't'},
    {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'}, {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'},
    {0xD0, 'v'}, {0xC5, 'n'}, {0xCE, 'n'}, {0xD8, 'n'}, {0xD7, 'n'}, {0xB1, 'a'}, {0xB0, 'h'},
    {0xDB, '0'}, {0xFA, '~'}, {0xF9, '~'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'},
    {0xE3, '{'}, {0x9C, '}'}, {0x04, '`'}, {0x18, '-'}, {0x19, '.'}, {0x1B, ','}, {0x1A, '+'},
};

// The glyph of a code page 437 byte in the terminal's line-drawing set, if the set has it.
bool LineDrawingGlyph(std::uint8_t byte, const LineDrawingSet& lines, Glyph& glyph) {
  if (lines.Pairs.empty() || lines.On.empty() || lines.Off.empty()) return false;
  char name = 0;
  for (const LineDrawingName& entry : LineDrawingNames) {
    if (entry.Byte == byte) name = entry.Name;
  }
  if (name == 0) return false;
  for (std::size_t at = 0; at + 1 < lines.Pairs.size(); at += 2) {
    if (lines.Pairs[at] != name) continue;
    const char shown = lines.Pairs[at + 1];
    const std::size_t length = lines.On.size() + 1 + lines.Off.size();
    if (length > static_cast<std::size_t>(Glyph::Capacity)) return false;
    std::memcpy(glyph.Bytes, lines.On.data(), lines.On.size());
    glyph.Bytes[lines.On.size()] = shown;
    std::memcpy(glyph.Bytes + lines.On.size() + 1, lines.Off.data(), lines.Off.size());
    glyph.Length = static_cast<std::uint8_t>(length);
    glyph.LineDrawing = true;
    return true;
  }
  return false;
}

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

char AsciiStandIn(std::uint8_t byte) {
  return AsciiStandIns[byte];
}

GlyphSet Utf8Glyphs() {
  GlyphSet set;
  for (int byte = 0; byte < 256; byte++) {
    Glyph& glyph = set.Glyphs[byte];
    glyph.Length = static_cast<std::uint8_t>(
        Pc::EncodeGlyphUtf8(static_cast<std::uint8_t>(byte), glyph.Bytes));
  }
  return set;
}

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
