// The PC's characters on the terminal: the display table against the system's own code page 437
// (iconv), the glyph sets for UTF-8 and for other character sets, and which set a locale asks for.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/Cp437.h"
#include "vt/Glyphs.h"

namespace {

// The code point iconv gives for a code page 437 byte, or 0 when it gives none.
std::uint32_t SystemCodePoint(iconv_t converter, std::uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inAt = in;
  char* outAt = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) return 0;
  return (static_cast<std::uint32_t>(out[0]) << 24) | (static_cast<std::uint32_t>(out[1]) << 16) |
         (static_cast<std::uint32_t>(out[2]) << 8) | out[3];
}

TEST(Glyphs, TheTableIsTheSystemsCodePage437AboveAscii) {
  const iconv_t converter = iconv_open("UTF-32BE", "CP437");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "the system's iconv has no CP437";
  for (int byte = 0x80; byte <= 0xFF; byte++) {
    SCOPED_TRACE(byte);
    const std::uint32_t system = SystemCodePoint(converter, static_cast<std::uint8_t>(byte));
    if (byte == 0xFF) {
      // The standard's no-break space: the display shows it as the blank cell it is.
      EXPECT_EQ(system, 0x00A0u);
      EXPECT_EQ(Pc::Cp437Glyphs[byte], 0x0020u);
    } else {
      EXPECT_EQ(Pc::Cp437Glyphs[byte], system);
    }
  }
  iconv_close(converter);
}

TEST(Glyphs, ControlBytesShowThePcsGlyphsAndOnlyTheBlanksRepeat) {
  EXPECT_EQ(Pc::Cp437Glyphs[0x00], 0x0020u);
  EXPECT_EQ(Pc::Cp437Glyphs[0x01], 0x263Au);  // white smiling face
  EXPECT_EQ(Pc::Cp437Glyphs[0x0D], 0x266Au);  // eighth note, not a carriage return
  EXPECT_EQ(Pc::Cp437Glyphs[0x1B], 0x2190u);  // leftwards arrow, not an escape
  EXPECT_EQ(Pc::Cp437Glyphs[0x7F], 0x2302u);  // house
  std::set<std::uint16_t> seen;
  for (int byte = 0; byte < 256; byte++) {
    const std::uint16_t glyph = Pc::Cp437Glyphs[byte];
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << byte << ": a control code";
    if (glyph != 0x20) {
      EXPECT_TRUE(seen.insert(glyph).second) << byte << ": a glyph twice";
    }
  }
  EXPECT_EQ(seen.size(), 253u);  // all but 0x00 and 0xFF, which are blanks like 0x20
}

// A glyph's bytes as text.
std::string Text(const Terminal::Glyph& glyph) {
  return std::string(glyph.Bytes, glyph.Length);
}

TEST(Glyphs, Utf8IsEveryGlyphExactly) {
  const Terminal::GlyphSet set = Terminal::Utf8Glyphs();
  EXPECT_EQ(set.Approximated, 0);
  EXPECT_EQ(Text(set.Glyphs[0x41]), "A");
  EXPECT_EQ(Text(set.Glyphs[0x00]), " ");
  EXPECT_EQ(Text(set.Glyphs[0xB0]), "\xe2\x96\x91");  // light shade
  EXPECT_EQ(Text(set.Glyphs[0x82]), "\xc3\xa9");      // e acute
  EXPECT_EQ(Text(set.Glyphs[0xFF]), " ");
}

TEST(Glyphs, OtherCharacterSetsTakeTheirOwnGlyphsAndAsciiForTheRest) {
  struct Case {
    const char* Charset;
    std::uint8_t Byte;
    const char* Expected;
  };
  const Case table[] = {
      {"ISO-8859-1", 'x', "x"},
      {"ISO-8859-1", 0x82, "\xe9"},  // e acute, as Latin-1 has it
      {"ISO-8859-1", 0xF8, "\xb0"},  // degree sign
      {"ISO-8859-1", 0xB0, "."},     // a light shade it lacks
      {"ISO-8859-1", 0xDB, "#"},     // full block
      {"ISO-8859-1", 0xC4, "-"},     // box drawing
      {"ISO-8859-1", 0xBA, "|"},     // double vertical
      {"ISO-8859-1", 0xC9, "+"},     // double corner
      {"ISO-8859-1", 0x01, "o"},     // smiling face
      {"ISO-8859-1", 0x1A, ">"},     // arrow
      {"ISO-8859-1", 0x00, " "},
      {"ISO-8859-1", 0xFF, " "},
      {"KOI8-R", 0xCD, "\xa0"},       // KOI8-R has the double box drawing lines
      {"KOI8-R", 0xC4, "-"},          // the single ones it has among the C1 controls: never sent
      {"KOI8-R", 0x82, "e"},          // but no e acute
      {"ANSI_X3.4-1968", 0x82, "e"},  // ASCII alone
      {"ANSI_X3.4-1968", 0xE1, "B"},  // sharp s
      {"no-such-character-set", 0xB2, "#"},
  };
  for (const Case& row : table) {
    SCOPED_TRACE(std::string(row.Charset) + " " + std::to_string(row.Byte));
    const Terminal::GlyphSet set = Terminal::GlyphsInCharset(row.Charset);
    EXPECT_EQ(Text(set.Glyphs[row.Byte]), row.Expected);
  }
}

TEST(Glyphs, NoStandInIsAControlCodeOrWiderThanOneCell) {
  for (const char* charset :
       {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "ANSI_X3.4-1968", "EUC-JP", "GB18030"}) {
    SCOPED_TRACE(charset);
    const Terminal::GlyphSet set = Terminal::GlyphsInCharset(charset);
    int single = 0;
    for (const Terminal::Glyph& glyph : set.Glyphs) {
      ASSERT_EQ(glyph.Length, 1);
      const auto byte = static_cast<std::uint8_t>(glyph.Bytes[0]);
      EXPECT_FALSE(byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) << static_cast<int>(byte);
      single++;
    }
    EXPECT_EQ(single, 256);
    EXPECT_GT(set.Approximated, 0);
  }
  for (int byte = 0x20; byte < 0x7F; byte++) {
    EXPECT_EQ(Terminal::AsciiStandIn(static_cast<std::uint8_t>(byte)), static_cast<char>(byte));
  }
}

TEST(Glyphs, TheLocaleNamesTheCharacterSet) {
  struct Case {
    const char* Locale;  // what setlocale gave; null when the requested one is not installed
    const char* Codeset;
    const char* Requested;
    bool Utf8;
    const char* Name;
  };
  const Case table[] = {
      {"C.UTF-8", "UTF-8", "C.UTF-8", true, "UTF-8"},
      {"en_US.utf8", "UTF-8", "en_US.utf8", true, "UTF-8"},
      {"C", "ANSI_X3.4-1968", nullptr, true, "UTF-8"},  // no locale set: says nothing
      {"POSIX", "ANSI_X3.4-1968", "POSIX", true, "UTF-8"},
      {"de_DE.ISO-8859-1", "ISO-8859-1", "de_DE.ISO-8859-1", false, "ISO-8859-1"},
      {"ru_RU.KOI8-R", "KOI8-R", "ru_RU.KOI8-R", false, "KOI8-R"},
      {"fr_FR@euro", "ISO-8859-15", "fr_FR@euro", false, "ISO-8859-15"},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false, "ISO-8859-1"},  // not installed
      {nullptr, nullptr, "pl_PL.ISO-8859-2@latin", false, "ISO-8859-2"},
      {nullptr, nullptr, "en_GB.UTF-8", true, "UTF-8"},
      {nullptr, nullptr, "en_GB", true, "UTF-8"},  // nothing to go by
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.Requested != nullptr ? row.Requested : "(none)");
    const Terminal::CharsetChoice choice =
        Terminal::PickCharset(row.Locale, row.Codeset, row.Requested);
    EXPECT_EQ(choice.Utf8, row.Utf8);
    EXPECT_STREQ(choice.Name, row.Name);
  }
}

}  // namespace
