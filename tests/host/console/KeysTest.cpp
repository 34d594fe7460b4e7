// The console's key events as PC keystrokes, as Windows and Wine report them, and the cursor
// position report found among typed characters.
#include "host/console/Keys.h"

#include <gtest/gtest.h>

#include "host/console/FakeConsole.h"

namespace {

using Console::KeyMeaning;
using ConsoleTest::Press;
using ConsoleTest::Release;
using ConsoleTest::Typed;

// Feeds single key events to TranslateKey and checks both the verdict (keystroke, break or
// nothing) and, for a keystroke, the character and scan code pair a PC program would read.
TEST(ConsoleKeys, KeysBecomeTheBiosKeystrokes) {
  // Char and Scan count only where Meaning is Keystroke; the zeros in the Break and None rows are
  // fillers that the loop never compares.
  struct Case {
    const char* What;
    Console::InputEvent Event;
    KeyMeaning Meaning;
    std::uint8_t Char;
    std::uint8_t Scan;
  };
  // Rows without a scan code expect one all the same: Down arrives with scan 0 and must give 80
  // (0x50). The AltGr row holds Ctrl and C down together, yet must not be taken as a Break.
  const Case cases[] = {
      {"Up", Press(0x26, 0, 0x48, Console::EnhancedKey), KeyMeaning::Keystroke, 0, 72},
      {"Down, no scan code", Press(0x28), KeyMeaning::Keystroke, 0, 80},
      {"Page Down", Press(0x22, 0, 0x51), KeyMeaning::Keystroke, 0, 81},
      {"Home", Press(0x24), KeyMeaning::Keystroke, 0, 71},
      {"Escape (Windows)", Press(0x1B, 27, 1), KeyMeaning::Keystroke, 27, 1},
      {"Escape (Wine, no character)", Press(0x1B, 0, 1), KeyMeaning::Keystroke, 27, 1},
      {"Enter", Press(0x0D, 13, 0x1C), KeyMeaning::Keystroke, 13, 28},
      {"F1", Press(0x70), KeyMeaning::Keystroke, 0, 59},
      {"a letter", Press(0x41, u'a', 0x1E), KeyMeaning::Keystroke, 'a', 0x1E},
      {"H, which the program takes as Up", Press(0x48, u'H', 0x23, Console::Shift),
       KeyMeaning::Keystroke, 'H', 0x23},
      {"a letter without a scan code", Press(0x50, u'p'), KeyMeaning::Keystroke, 'p', 25},
      {"e acute", Press(0, u'\u00e9'), KeyMeaning::Keystroke, 0x82, 0},
      {"a character the PC has not", Press(0, u'\u20ac'), KeyMeaning::None, 0, 0},
      {"half a surrogate pair", Press(0, u'\xd83d'), KeyMeaning::None, 0, 0},
      {"Ctrl-A", Press(0x41, 1, 0x1E, Console::LeftCtrl), KeyMeaning::Keystroke, 1, 0x1E},
      {"Ctrl-C", Press(0x43, 3, 0x2E, Console::LeftCtrl), KeyMeaning::Break, 0, 0},
      {"Ctrl-C, no character", Press(0x43, 0, 0x2E, Console::RightCtrl), KeyMeaning::Break, 0, 0},
      {"Ctrl-Break", Press(0x03, 0, 0x46, Console::LeftCtrl), KeyMeaning::Break, 0, 0},
      {"AltGr with C", Press(0x43, u'\u00a9', 0x2E, Console::LeftCtrl | Console::RightAlt),
       KeyMeaning::None, 0, 0},
      {"Shift alone", Press(0x10, 0, 0x2A, Console::Shift), KeyMeaning::None, 0, 0},
      {"a key let go", Release(0x28), KeyMeaning::None, 0, 0},
  };
  for (const Case& c : cases) {
    const Console::KeyDown key = Console::TranslateKey(c.Event.Keystroke);
    EXPECT_EQ(key.Meaning, c.Meaning) << c.What;
    // A wrong meaning is reported above without stopping the loop, so the remaining rows are still
    // checked.
    if (c.Meaning == KeyMeaning::Keystroke) {
      EXPECT_EQ(key.Key.Char, c.Char) << c.What;
      EXPECT_EQ(key.Key.Scan, c.Scan) << c.What;
    }
  }
}

// Puts the report between two real keys, so that the span has to leave out the events on both
// sides.
TEST(ConsoleKeys, ThePositionReportIsFoundAmongKeysWithItsReleases) {
  std::vector<Console::InputEvent> events = ConsoleTest::Keys("Down");
  const std::vector<Console::InputEvent> answer = Typed(u"\x1b[12;40R");
  events.insert(events.end(), answer.begin(), answer.end());
  const std::vector<Console::InputEvent> after = ConsoleTest::Keys("Enter");
  events.insert(events.end(), after.begin(), after.end());
  const Console::AnswerSpan span =
      Console::FindPositionReport(events.data(), static_cast<int>(events.size()));
  ASSERT_TRUE(span.Found());
  // Down is a press and a release, events 0 and 1, so the report starts at 2. End is one past its
  // last event and counts events, not characters, hence the size of the answer.
  EXPECT_EQ(span.First, 2);
  EXPECT_EQ(span.End, 2 + static_cast<int>(answer.size()));
}

TEST(ConsoleKeys, KeysThatLookLikeTheStartOfAReportAreNone) {
  // In turn: no digits, no column, no row, no closing R, and a lone Escape. Each breaks off or
  // departs from ESC [ row ; column R at a different place.
  for (const std::u16string& typed :
       {std::u16string(u"\x1b[A"), std::u16string(u"\x1b[12R"), std::u16string(u"\x1b[;5R"),
        std::u16string(u"\x1b[12;4"), std::u16string(u"\x1b")}) {
    const std::vector<Console::InputEvent> events = Typed(typed);
    EXPECT_FALSE(
        Console::FindPositionReport(events.data(), static_cast<int>(events.size())).Found());
  }
}

}  // namespace
