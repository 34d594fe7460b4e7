// The terminal's capabilities: the built-in xterm set against the database's xterm, the fallback,
// and the strings the presenter formats from them (terminfo's own expansion where they are not
// the standard controls).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/Capabilities.h"

namespace {

// The string fields of the capabilities with their terminfo names, to compare two sets.
std::vector<std::pair<const char*, std::string>> Strings(const Terminal::Capabilities& c) {
  // Both sets go through this one list, so equal indexes in two results mean the same capability.
  // The strings are copies and stay valid after the capabilities they came from are gone.
  return {{"clear", std::string(c.Clear.View())},
          {"cr", std::string(c.CarriageReturn.View())},
          {"cud1", std::string(c.CursorDown.View())},
          {"cuf1", std::string(c.CursorRight.View())},
          {"civis", std::string(c.HideCursor.View())},
          {"cnorm", std::string(c.ShowCursor.View())},
          {"smkx", std::string(c.KeypadOn.View())},
          {"rmkx", std::string(c.KeypadOff.View())},
          {"smam", std::string(c.WrapOn.View())},
          {"rmam", std::string(c.WrapOff.View())},
          {"sgr0", std::string(c.AttributesOff.View())},
          {"bold", std::string(c.Bold.View())},
          {"rev", std::string(c.Reverse.View())},
          {"el", std::string(c.EraseLine.View())},
          {"ind", std::string(c.ScrollForward.View())},
          {"ri", std::string(c.ScrollReverse.View())},
          {"cup", std::string(c.CursorAddress.View())},
          {"hpa", std::string(c.ColumnAddress.View())},
          {"cuf", std::string(c.CursorRightBy.View())},
          {"csr", std::string(c.ScrollRegion.View())},
          {"indn", std::string(c.ScrollForwardBy.View())},
          {"rin", std::string(c.ScrollReverseBy.View())},
          {"ech", std::string(c.EraseCharacters.View())},
          {"rep", std::string(c.Repeat.View())}};
}

// The database side depends on the machine: the test needs an installed terminfo entry for xterm
// and compares whatever that entry says.
TEST(TerminalCapabilities, TheBuiltInSetIsTheDatabasesXterm) {
  const Terminal::Capabilities database = Terminal::LoadCapabilities("xterm");
  const Terminal::Capabilities builtIn = Terminal::XtermCapabilities();
  // Must hold before anything is compared: without an entry LoadCapabilities falls back to xterm's
  // built-in strings, and the loop below would compare the built-in set with itself.
  ASSERT_TRUE(database.FromDatabase);
  EXPECT_FALSE(builtIn.FromDatabase);
  const auto fromDatabase = Strings(database);
  const auto fromBuiltIn = Strings(builtIn);
  for (std::size_t i = 0; i < fromDatabase.size(); i++) {
    EXPECT_EQ(fromBuiltIn[i].second, fromDatabase[i].second) << fromDatabase[i].first;
  }
  EXPECT_EQ(builtIn.Colours, database.Colours);
  EXPECT_EQ(builtIn.BackColourErase, database.BackColourErase);
  EXPECT_EQ(builtIn.AutoMargins, database.AutoMargins);
  EXPECT_EQ(builtIn.WrapGlitch, database.WrapGlitch);
  // The loop below runs to the built-in count and indexes the database's entries with it, so a
  // difference has to end the test here.
  ASSERT_EQ(builtIn.Keys.Count, database.Keys.Count);
  for (int i = 0; i < builtIn.Keys.Count; i++) {
    const Terminal::KeyString& key = database.Keys.Entries[i];
    // Looks the database's bytes up in the built-in table instead of comparing entry with entry,
    // so the two tables may list their keys in different orders.
    EXPECT_EQ(builtIn.Keys.Find(key.Bytes, key.Length), key.Key) << i;
  }
}

TEST(TerminalCapabilities, WithoutAnEntryXtermsAreTaken) {
  // The cast gives the third element the type of the other two; a bare nullptr in the list would
  // leave the loop without one element type.
  for (const char* name : {"no-such-terminal-anywhere", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name != nullptr ? name : "(no TERM)");
    const Terminal::Capabilities terminal = Terminal::LoadCapabilities(name);
    EXPECT_FALSE(terminal.FromDatabase);
    EXPECT_TRUE(terminal.Usable());
    EXPECT_EQ(terminal.CursorAddress.View(), Terminal::XtermCapabilities().CursorAddress.View());
    // Its strings are terminfo's source and expand as the database's do.
    EXPECT_TRUE(terminal.StandardCursorAddress && terminal.StandardScrollRegion &&
                terminal.StandardErase && terminal.StandardRepeat);
  }
}

// Finding an entry and being able to use it are separate answers: dumb is in the database, yet has
// no cursor addressing. Its missing colour count stays -1, terminfo's value for an absent number.
TEST(TerminalCapabilities, ATerminalThatCannotPlaceItsCursorIsNotUsable) {
  const Terminal::Capabilities dumb = Terminal::LoadCapabilities("dumb");
  EXPECT_TRUE(dumb.FromDatabase);
  EXPECT_FALSE(dumb.Usable());
  EXPECT_EQ(dumb.Colours, -1);
}

// A formatted string as text.
template <typename Format>
std::string Formatted(Format format) {
  // The text is built from the returned length, so the formatter need not end it with a zero byte,
  // and a length of 0 becomes the empty string that the tests below expect for an absent
  // capability. A negative length would turn into a huge size in the cast.
  char out[Terminal::ControlString::Capacity];
  const int length = format(out);
  return std::string(out, static_cast<std::size_t>(length));
}

TEST(TerminalCapabilities, StandardControlsLeaveTheirDefaultsOut) {
  const Terminal::Capabilities xterm = Terminal::LoadCapabilities("xterm-256color");
  EXPECT_TRUE(xterm.StandardCursorAddress && xterm.StandardColumnAddress &&
              xterm.StandardCursorRight && xterm.StandardScrollRegion && xterm.StandardScrolls &&
              xterm.StandardErase && xterm.StandardRepeat);
  using Terminal::FormatCursorAddress;
  // Arguments are column, then row, both from 0; the control takes row, then column, both from 1.
  // A 1 is the control's default, so the top left corner needs no numbers at all.
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 0, 0, o); }), "\x1b[H");
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 0, 11, o); }), "\x1b[12H");
  // Row 0 becomes 1 and is written out here, since a column follows it; in the case above, column
  // 0 comes last and can be dropped.
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 9, 0, o); }), "\x1b[1;10H");
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 79, 24, o); }),
            "\x1b[25;80H");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatColumnAddress(xterm, 0, o); }),
            "\x1b[G");
  // This argument is a distance, not a position, so nothing is added: 1 is the default and left
  // out, 12 goes out as 12.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorRight(xterm, 1, o); }), "\x1b[C");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorRight(xterm, 12, o); }),
            "\x1b[12C");
  // First and last row count from 0, so 7 and 23 go out as 8 and 24. The third argument is the
  // screen's height, which tells when a region covers everything: rows 0 to 39 of 40 below need
  // only the bare reset.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollRegion(xterm, 7, 23, 25, o); }),
            "\x1b[8;24r");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollRegion(xterm, 0, 39, 40, o); }),
            "\x1b[r");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollUp(xterm, 1, o); }), "\x1b[S");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollDown(xterm, 17, o); }),
            "\x1b[17T");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatEraseCharacters(xterm, 30, o); }),
            "\x1b[30X");
  // The control repeats the character written before it, so a count of 9 makes ten of them in a
  // row.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatRepeat(xterm, 9, o); }), "\x1b[9b");
}

TEST(TerminalCapabilities, OtherFormsAreExpandedFromTheEntry) {
  const Terminal::Capabilities vt52 = Terminal::LoadCapabilities("vt52");
  EXPECT_FALSE(vt52.StandardCursorAddress);
  // Row 4 gives 36, which is $, and column 9 gives 41, which is the closing parenthesis; the row
  // goes first.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorAddress(vt52, 9, 4, o); }),
            "\x1bY$)");  // row and column plus 32, as characters
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollUp(vt52, 2, o); }), "");

  const Terminal::Capabilities cons25 = Terminal::LoadCapabilities("cons25");
  EXPECT_FALSE(cons25.StandardColumnAddress);  // its column address ends in ` (HPA)
  // Expansion from the entry writes defaults out: column 0 is sent as 1, where the standard form
  // would have no number.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatColumnAddress(cons25, 0, o); }),
            "\x1b[1`");

  const Terminal::Capabilities vt100 = Terminal::LoadCapabilities("vt100");
  EXPECT_TRUE(vt100.StandardCursorAddress);  // once its padding is left out
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatColumnAddress(vt100, 5, o); }), "");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatEraseCharacters(vt100, 5, o); }), "");

  const Terminal::Capabilities console = Terminal::LoadCapabilities("linux");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollUp(console, 1, o); }), "");
  EXPECT_EQ(console.ScrollForward.View(), "\n");  // it scrolls a row at a time
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatRepeat(console, 3, o); }), "");

  // An entry whose string wants a string parameter is not expanded with numbers.
  Terminal::Capabilities odd = Terminal::XtermCapabilities();
  // The %s asks for a string where the formatter has only numbers. Expanding it anyway would take
  // the row number for a pointer to text.
  odd.CursorAddress.Set("\x1b[%p1%s;%p2%dH");
  // Marks the string as not the standard control, so that the calls below exercise the expansion.
  odd.StandardCursorAddress = false;
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorAddress(odd, 3, 4, o); }), "");
  odd.CursorAddress.Set("\x1b[%i%p1%d;%p2%dH$<20/>");  // padding goes, in any string
  // The %i adds one to both numbers, so row 4 and column 3 become 5 and 4. A padding mark left in
  // would reach the terminal as visible text.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorAddress(odd, 3, 4, o); }),
            "\x1b[5;4H");

  const Terminal::Capabilities screen = Terminal::LoadCapabilities("screen");
  EXPECT_FALSE(screen.BackColourErase);  // erasing there would leave the terminal's own colours
  EXPECT_FALSE(screen.WrapOff.Present());
  // With this glitch a character in the last column leaves the cursor there until the next one is
  // written, which matters where wrapping cannot be switched off.
  EXPECT_TRUE(screen.WrapGlitch);
}

}  // namespace
