// The characters a user types, as every host that takes them turns them into the PC's keystrokes:
// the terminal's key decoder (UTF-8 bytes), the window's text events and the page's key events.
// One table, so that the hosts cannot come to disagree again: code page 437 bytes for what it
// has, the scan code of the US key for ASCII, and nothing for characters whose glyph is a control
// code's (a pasted note or arrow must not act as Enter or Escape) or that it lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/web/WebKeys.h"
#include "host/window/Keys.h"
#include "vt/Keys.h"

namespace {

using Strokes = std::vector<std::pair<int, int>>;  // {character code, scan code}

// The keystrokes the terminal's decoder gives for the bytes, the timeout passing after them.
Strokes FromTerminal(const std::string& utf8) {
  Terminal::KeyDecoder decoder;
  Strokes strokes;
  const auto take = [&strokes](const Terminal::DecodedKeys& keys) {
    for (int i = 0; i < keys.Count; i++) strokes.emplace_back(keys.Keys[i].Char, keys.Keys[i].Scan);
  };
  for (char byte : utf8) take(decoder.Feed(static_cast<std::uint8_t>(byte)));
  take(decoder.Flush());
  return strokes;
}

// The keystrokes of the window's text event.
Strokes FromWindow(const std::string& utf8) {
  Pc::KeyStroke keys[Window::MostTextKeys];
  const int count = Window::TranslateText(utf8.c_str(), keys);
  Strokes strokes;
  for (int i = 0; i < count; i++) strokes.emplace_back(keys[i].Char, keys[i].Scan);
  return strokes;
}

// The keystroke of the page's key event for the character, on a key whose place is not known.
Strokes FromPage(const std::string& utf8) {
  const Web::KeyDown key = Web::TranslateKey("", utf8, 0);
  if (key.Meaning != Web::KeyMeaning::Keystroke) return {};
  return {{key.Key.Char, key.Key.Scan}};
}

TEST(TypedCharacters, EveryHostTurnsThemIntoTheSameKeystrokes) {
  const struct {
    const char* Name;
    const char* Utf8;
    Strokes Expected;
  } table[] = {
      {"a letter", "a", {{'a', 30}}},
      {"capital H: code 72, its own scan code", "H", {{'H', 35}}},
      {"a digit", "7", {{'7', 8}}},
      {"e acute", "\xc3\xa9", {{0x82, 0}}},
      {"light shade", "\xe2\x96\x91", {{0xB0, 0}}},
      {"middle dot", "\xc2\xb7", {{0xFA, 0}}},
      {"sharp s", "\xc3\x9f", {{0xE1, 0}}},
      {"smiling face, the glyph of 01h", "\xe2\x98\xba", {}},
      {"eighth note, the glyph of 0Dh (Enter)", "\xe2\x99\xaa", {}},
      {"left arrow, the glyph of 1Bh (Escape)", "\xe2\x86\x90", {}},
      {"house, the glyph of 7Fh", "\xe2\x8c\x82", {}},
      {"no-break space, the glyph of FFh", "\xc2\xa0", {}},
      {"euro sign, which code page 437 lacks", "\xe2\x82\xac", {}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(FromTerminal(row.Utf8), row.Expected) << "the terminal";
    EXPECT_EQ(FromWindow(row.Utf8), row.Expected) << "the window";
    EXPECT_EQ(FromPage(row.Utf8), row.Expected) << "the page";
  }
}

}  // namespace
