// The PC's characters as the user's terminal takes them: the code page 437 glyphs in UTF-8, or,
// on a terminal whose locale has another character set (or that does not decode UTF-8), each
// glyph as that set has it, else as the terminal's line-drawing set has it, else the closest
// ASCII character. Also which character set the locale asks for. The sets of other character
// sets and the locale's choice (Charsets.cpp) need iconv; the rest needs nothing of the system.
#pragma once

#include <cstdint>
#include <string_view>

namespace Terminal {

// One glyph as the terminal takes it: UTF-8, a byte of another set, or a character of the
// line-drawing set between the switches to it and back.
struct Glyph {
  static constexpr int Capacity = 16;
  char Bytes[Capacity];
  std::uint8_t Length;
  bool LineDrawing = false;  // between the switches: a repeat would repeat it in the other set
};

// The glyph of every code page 437 byte.
struct GlyphSet {
  Glyph Glyphs[256];
  int Approximated = 0;  // how many glyphs are stand-ins from ASCII
  int LineDrawn = 0;     // how many come from the terminal's line-drawing set
};

// A terminal's line-drawing set (the VT100's special graphics) as its description gives it: the
// pairs of a glyph's VT100 name and the character that shows it (terminfo's acsc), and the
// switches to the set and back (smacs, rmacs); empty where it has none.
struct LineDrawingSet {
  std::string_view Pairs;
  std::string_view On;
  std::string_view Off;
};

// The glyphs in UTF-8, every one exact.
GlyphSet Utf8Glyphs();

// The glyphs in a character set other than UTF-8, by its iconv name (ISO-8859-1, KOI8-R, ...):
// a glyph the set has as one printable byte is that byte, a line or block the terminal's
// line-drawing set has is that (a double line as the single one), any other the closest ASCII
// character. An unknown set gives ASCII alone.
GlyphSet GlyphsInCharset(const char* charset, const LineDrawingSet& lines = {});

// The glyph of a code page 437 byte in the terminal's line-drawing set, if the set has it: the
// switch to the set, its character there, the switch back.
bool LineDrawingGlyph(std::uint8_t byte, const LineDrawingSet& lines, Glyph& glyph);

// The closest printable ASCII character to a code page 437 byte's glyph.
char AsciiStandIn(std::uint8_t byte);

// The character set the terminal is taken to use.
struct CharsetChoice {
  bool Utf8 = true;
  bool Assumed = true;  // UTF-8 only taken for granted (the C locale, or none): ask the terminal
  char Name[48] = "UTF-8";  // the set's name, for iconv and for the note to the user
};

// The choice from the locale (Assumed where it says nothing of the terminal): localeName is what
// setlocale(LC_CTYPE, "") gave (null when the requested locale is not installed), codeset what
// nl_langinfo(CODESET) gives for it, and requested the locale the environment asks for (LC_ALL,
// LC_CTYPE or LANG, the first set; may be null). The C and POSIX locales say nothing about the
// terminal and count as UTF-8, as does a requested locale that is not installed unless its name
// says which set it uses.
CharsetChoice PickCharset(const char* localeName, const char* codeset, const char* requested);

}  // namespace Terminal
