// The PC's characters as the user's terminal takes them: the code page 437 glyphs in UTF-8, or,
// on a terminal whose locale has another character set, each glyph as that set has it and the
// closest ASCII character where it has none. Also which character set the locale asks for.
#pragma once

#include <cstdint>

namespace Terminal {

// One glyph as the terminal takes it.
struct Glyph {
  char Bytes[4];
  std::uint8_t Length;
};

// The glyph of every code page 437 byte.
struct GlyphSet {
  Glyph Glyphs[256];
  int Approximated = 0;  // how many glyphs are stand-ins from ASCII
};

// The glyphs in UTF-8, every one exact.
GlyphSet Utf8Glyphs();

// The glyphs in a character set other than UTF-8, by its iconv name (ISO-8859-1, KOI8-R, ...):
// a glyph the set has as one printable byte is that byte, any other the closest ASCII character.
// An unknown set gives ASCII alone.
GlyphSet GlyphsInCharset(const char* charset);

// The closest printable ASCII character to a code page 437 byte's glyph.
char AsciiStandIn(std::uint8_t byte);

// The character set the terminal is taken to use.
struct CharsetChoice {
  bool Utf8 = true;
  char Name[48] = "UTF-8";  // the set's name, for iconv and for the note to the user
};

// The choice from the locale: localeName is what setlocale(LC_CTYPE, "") gave (null when the
// requested locale is not installed), codeset what nl_langinfo(CODESET) gives for it, and
// requested the locale the environment asks for (LC_ALL, LC_CTYPE or LANG, the first set; may be
// null). The C and POSIX locales say nothing about the terminal and count as UTF-8, as does a
// requested locale that is not installed unless its name says which set it uses.
CharsetChoice PickCharset(const char* localeName, const char* codeset, const char* requested);

}  // namespace Terminal
