// The terminal's capabilities: the built-in xterm set against the database's xterm, the fallback,
// and the strings the presenter formats from them (terminfo's own expansion where they are not
// the standard controls, the program's where they are).
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/terminal/Terminfo.h"
#include "vt/Capabilities.h"
#include "vt/ControlStrings.h"
#include "vt/Glyphs.h"
#include "vt/Presenter.h"

namespace {

// The string fields of the capabilities with their terminfo names, to compare two sets.
std::vector<std::pair<const char*, std::string>> Strings(const Terminal::Capabilities& c) {
  // The order here is fixed, so two lists made by this function can be compared index by index.
  // Each view is copied into its own string, so a list stays valid after the capabilities it came
  // from are gone.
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
          {"acsc", std::string(c.LineDrawingPairs.View())},
          {"smacs", std::string(c.LineDrawingOn.View())},
          {"rmacs", std::string(c.LineDrawingOff.View())},
          {"enacs", std::string(c.LineDrawingEnable.View())},
          {"cup", std::string(c.CursorAddress.View())},
          {"hpa", std::string(c.ColumnAddress.View())},
          {"cuf", std::string(c.CursorRightBy.View())},
          {"csr", std::string(c.ScrollRegion.View())},
          {"indn", std::string(c.ScrollForwardBy.View())},
          {"rin", std::string(c.ScrollReverseBy.View())},
          {"ech", std::string(c.EraseCharacters.View())},
          {"rep", std::string(c.Repeat.View())}};
}

// The FromDatabase assertion comes first because a missing xterm entry would make LoadCapabilities
// fall back, and the comparison would then hold the built-in set against the fallback and prove
// nothing about the database.
TEST(TerminalCapabilities, TheBuiltInSetIsTheDatabasesXterm) {
  const Terminal::Capabilities database = Terminal::LoadCapabilities("xterm");
  const Terminal::Capabilities builtIn = Terminal::XtermCapabilities();
  ASSERT_TRUE(database.FromDatabase);
  EXPECT_FALSE(builtIn.FromDatabase);
  const auto fromDatabase = Strings(database);
  const auto fromBuiltIn = Strings(builtIn);
  // One index serves both lists because Strings gives the same names in the same order for any
  // set. The terminfo name is streamed so that a failure says which string differs.
  for (std::size_t i = 0; i < fromDatabase.size(); i++) {
    EXPECT_EQ(fromBuiltIn[i].second, fromDatabase[i].second) << fromDatabase[i].first;
  }
  EXPECT_EQ(builtIn.Colours, database.Colours);
  EXPECT_EQ(builtIn.BackColourErase, database.BackColourErase);
  EXPECT_EQ(builtIn.AutoMargins, database.AutoMargins);
  EXPECT_EQ(builtIn.WrapGlitch, database.WrapGlitch);
  // The built-in set takes its strings for the standard controls as terminfo's xterm is found to
  // be, so that it formats them without the terminfo library.
  EXPECT_EQ(builtIn.FormatDescribed, nullptr);
  // Equal strings are not enough: these flags decide whether the program formats a control itself
  // or has the string expanded, so a differing flag could give other bytes for the same string.
  EXPECT_EQ(builtIn.StandardCursorAddress, database.StandardCursorAddress);
  EXPECT_EQ(builtIn.StandardColumnAddress, database.StandardColumnAddress);
  EXPECT_EQ(builtIn.StandardCursorRight, database.StandardCursorRight);
  EXPECT_EQ(builtIn.StandardScrollRegion, database.StandardScrollRegion);
  EXPECT_EQ(builtIn.StandardScrolls, database.StandardScrolls);
  EXPECT_EQ(builtIn.StandardErase, database.StandardErase);
  EXPECT_EQ(builtIn.StandardRepeat, database.StandardRepeat);
  // A fatal check, since the loop below reads the database's entries up to the built-in set's
  // count.
  ASSERT_EQ(builtIn.Keys.Count, database.Keys.Count);
  for (int i = 0; i < builtIn.Keys.Count; i++) {
    const Terminal::KeyString& key = database.Keys.Entries[i];
    // The database's bytes are looked up in the built-in table rather than compared position by
    // position, so the two tables may list their keys in different orders as long as each sequence
    // leads to the same key.
    EXPECT_EQ(builtIn.Keys.Find(key.Bytes, key.Length), key.Key) << i;
  }
}

TEST(TerminalCapabilities, WithoutAnEntryXtermsAreTaken) {
  // An unknown name, an empty one and none at all take the same path. The cast is needed because a
  // bare nullptr has a type of its own, and the braced list must deduce a single element type.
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

// Where the set came from and whether it can be used are separate questions: this entry is found
// in the database and still fails Usable(). Its colour count of -1 means that the entry names no
// colours.
TEST(TerminalCapabilities, ATerminalThatCannotPlaceItsCursorIsNotUsable) {
  const Terminal::Capabilities dumb = Terminal::LoadCapabilities("dumb");
  EXPECT_TRUE(dumb.FromDatabase);
  EXPECT_FALSE(dumb.Usable());
  EXPECT_EQ(dumb.Colours, -1);
}

// A formatted string as text.
template <typename Format>
std::string Formatted(Format format) {
  // The format functions write into the caller's buffer and return the length, so the text is cut
  // by that length and needs no terminator. A length of 0 becomes the empty string, which the
  // tests below read as "this terminal has no such control".
  char out[Terminal::ControlString::Capacity];
  const int length = format(out);
  return std::string(out, static_cast<std::size_t>(length));
}

// Positions go in counted from 0, column before row, and come out counted from 1, row before
// column. Counts go out unchanged. A parameter equal to the control's default of 1 is dropped
// where nothing has to follow it.
TEST(TerminalCapabilities, StandardControlsLeaveTheirDefaultsOut) {
  const Terminal::Capabilities xterm = Terminal::LoadCapabilities("xterm-256color");
  EXPECT_TRUE(xterm.StandardCursorAddress && xterm.StandardColumnAddress &&
              xterm.StandardCursorRight && xterm.StandardScrollRegion && xterm.StandardScrolls &&
              xterm.StandardErase && xterm.StandardRepeat);
  using Terminal::FormatCursorAddress;
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 0, 0, o); }), "\x1b[H");
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 0, 11, o); }), "\x1b[12H");
  // Row 0 becomes the default 1 but is written all the same, because the column, 9 + 1 = 10,
  // follows it. With column 0, as in the line above, the column is the part left out.
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 9, 0, o); }), "\x1b[1;10H");
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 79, 24, o); }),
            "\x1b[25;80H");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatColumnAddress(xterm, 0, o); }),
            "\x1b[G");
  // A count is not shifted as a position is: 1 is the default and disappears, 12 stays 12.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorRight(xterm, 1, o); }), "\x1b[C");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorRight(xterm, 12, o); }),
            "\x1b[12C");
  // The region's top and bottom rows are both inclusive and counted from 0, so 7 and 23 become 8
  // and 24. The last number is the screen's height, which lets the whole screen be recognised:
  // rows 0 to 39 of 40 give the bare control, which resets the region.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollRegion(xterm, 7, 23, 25, o); }),
            "\x1b[8;24r");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollRegion(xterm, 0, 39, 40, o); }),
            "\x1b[r");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollUp(xterm, 1, o); }), "\x1b[S");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollDown(xterm, 17, o); }),
            "\x1b[17T");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatEraseCharacters(xterm, 30, o); }),
            "\x1b[30X");
  // The count is of further copies after the glyph already sent, so a run of ten equal glyphs is
  // one glyph and a repeat of 9.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatRepeat(xterm, 9, o); }), "\x1b[9b");
}

TEST(TerminalCapabilities, OtherFormsAreExpandedFromTheEntry) {
  const Terminal::Capabilities vt52 = Terminal::LoadCapabilities("vt52");
  EXPECT_FALSE(vt52.StandardCursorAddress);
  // Row 4 + 32 = 36 is '$' and column 9 + 32 = 41 is ')'. The call takes the column first, while
  // the terminal wants the row first.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorAddress(vt52, 9, 4, o); }),
            "\x1bY$)");  // row and column plus 32, as characters
  // A control the entry lacks gives length 0 and not a partial sequence.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollUp(vt52, 2, o); }), "");

  const Terminal::Capabilities cons25 = Terminal::LoadCapabilities("cons25");
  EXPECT_FALSE(cons25.StandardColumnAddress);  // its column address ends in ` (HPA)
  // Column 0 becomes 1 and is written out, unlike the bare form of the standard control, because
  // here the entry's own string is expanded as it stands.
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
  Terminal::Capabilities odd = Terminal::LoadCapabilities("xterm");
  odd.CursorAddress.Set("\x1b[%p1%s;%p2%dH");
  // Set changes only the string, so the flag loaded with xterm's entry has to be cleared along
  // with it. Left true, it would still claim that the string is the standard control.
  odd.StandardCursorAddress = false;
  // Expanding %s would take the number for the address of a string, so the result has to be empty.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorAddress(odd, 3, 4, o); }), "");
  odd.CursorAddress.Set("\x1b[%i%p1%d;%p2%dH$<20/>");  // padding goes, in any string
  // %i adds one to both parameters, row first: column 3 and row 4 give 5;4. The $<20/> delay is
  // gone from the result.
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorAddress(odd, 3, 4, o); }),
            "\x1b[5;4H");

  const Terminal::Capabilities screen = Terminal::LoadCapabilities("screen");
  EXPECT_FALSE(screen.BackColourErase);  // erasing there would leave the terminal's own colours
  // The entry has no rmam, so automatic wrapping cannot be switched off there. An absent string
  // shows as not Present() and is not replaced by xterm's.
  EXPECT_FALSE(screen.WrapOff.Present());
  EXPECT_TRUE(screen.WrapGlitch);
}

}  // namespace

namespace {

// LoadCapabilities gives what the entry says, and TrustedCapabilities withdraws what does not hold
// in the given surroundings. In this table repeat survives only with single-byte glyphs outside
// screen and tmux, while colour erase is lost when screen runs under xterm's name.
TEST(TrustedCapabilities, RepeatAndColourEraseOnlyWhereTheyWork) {
  struct Row {
    const char* Term;
    bool Utf8;
    bool InsideScreen;
    bool InsideTmux;
    bool Repeat;  // REP trusted
    bool Erase;   // bce trusted
  };
  // Neighbouring rows change one condition at a time. The first two differ only in Utf8, which
  // flips Repeat; the first and third differ only in InsideScreen, which flips Erase.
  const Row table[] = {
      {"xterm-256color", true, false, false, false, true},  // UTF-8: never REP
      {"xterm-256color", false, false, false, true, true},  // single-byte glyphs: as described
      {"xterm-256color", true, true, false, false, false},  // screen with xterm's name
      {"xterm-256color", false, true, false, false, false},
      {"xterm-256color", true, false, true, false, true},  // tmux erases in the colour
      {"xterm-256color", false, false, true, false, true},
      {"screen-bce", true, true, false, false, true},  // screen's own entries say it themselves
      {"screen", false, true, false, false, false},
      {"screen.xterm-256color", true, true, false, false, false},
      {"xterm", true, true, false, false, false},
      {"tmux-256color", true, false, true, false, false},
      {"rxvt-unicode-256color", false, false, false, false, true},  // no rep in its entry
  };
  for (const Row& row : table) {
    // Many rows share a TERM, so the trace adds the surroundings to tell them apart.
    SCOPED_TRACE(std::string(row.Term) + (row.Utf8 ? " UTF-8" : " single-byte") +
                 (row.InsideScreen ? " in screen" : "") + (row.InsideTmux ? " in tmux" : ""));
    Terminal::Surroundings where;
    where.Utf8 = row.Utf8;
    where.Term = row.Term;
    where.InsideScreen = row.InsideScreen;
    where.InsideTmux = row.InsideTmux;
    const Terminal::Capabilities described = Terminal::LoadCapabilities(row.Term);
    // A missing entry would bring in xterm's strings, and the row would then test the wrong
    // terminal under this name.
    ASSERT_TRUE(described.FromDatabase);
    const Terminal::Capabilities trusted = Terminal::TrustedCapabilities(described, where);
    // Trust in the repeat is read from what is formatted: once withdrawn, it formats to nothing.
    EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatRepeat(trusted, 5, o); }).empty(),
              !row.Repeat);
    EXPECT_EQ(trusted.BackColourErase, row.Erase);
    EXPECT_EQ(trusted.CursorAddress.View(), described.CursorAddress.View());  // the rest stays
  }
}

// How many repeats (CSI n b) the bytes hold right after a glyph outside ASCII, and in all.
std::pair<int, int> RepeatsAfterNonAscii(std::string_view bytes) {
  int afterNonAscii = 0;
  int all = 0;
  // The scan starts at 1 because the byte before the escape is looked at below, and it stops while
  // there is still room for the bracket and one byte after it.
  for (std::size_t at = 1; at + 2 < bytes.size(); at++) {
    if (bytes[at] != '\x1b' || bytes[at + 1] != '[') continue;
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') end++;
    // Only one run of digits is stepped over, so a control with another final byte, or with a
    // second parameter, is not counted.
    if (end == bytes.size() || bytes[end] != 'b') continue;
    all++;
    // The last byte of a UTF-8 glyph outside ASCII is 0x80 or above, as in E2 96 91. The cast
    // matters where char is signed, since such a byte would otherwise compare as negative.
    if (static_cast<unsigned char>(bytes[at - 1]) >= 0x80) afterNonAscii++;
  }
  // The total is first in the pair and the count after non-ASCII glyphs second; the caller's
  // structured binding relies on this order.
  return {all, afterNonAscii};
}

TEST(TrustedCapabilities, NoRepeatAfterAGlyphOutsideAsciiInUtf8) {
  // Rows of block and line glyphs and of letters, in runs long enough to repeat.
  std::array<std::uint8_t, 4000> cells{};
  const std::uint8_t glyphs[] = {0xDB, 0xCD, 0xB0, 'x', 0xFA, '-'};
  // A cell is two bytes, glyph then attribute, so a row takes 160 bytes. Each row holds four runs
  // of 20 equal glyphs and starts one glyph further along the list: row 0 has DB, CD, B0 and x,
  // row 1 has CD, B0, x and FA. One attribute throughout keeps colour changes from breaking a run.
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      cells[static_cast<std::size_t>(row * 160 + column * 2)] = glyphs[(row + column / 20) % 6];
      cells[static_cast<std::size_t>(row * 160 + column * 2 + 1)] = 0x1E;
    }
  }
  struct Row {
    const char* Charset;  // null: UTF-8
    bool InsideTmux;
    bool Repeats;  // REP goes out at all
  };
  const Row table[] = {{nullptr, false, false},
                       {nullptr, true, false},
                       {"ISO-8859-1", false, true},
                       {"ISO-8859-1", true, false},
                       {"CP437", false, true}};
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(row.Charset != nullptr ? row.Charset : "UTF-8") +
                 (row.InsideTmux ? " in tmux" : ""));
    Terminal::Surroundings where;
    where.Utf8 = row.Charset == nullptr;
    where.Term = "xterm-256color";
    where.InsideTmux = row.InsideTmux;
    const Terminal::Capabilities terminal =
        Terminal::TrustedCapabilities(Terminal::LoadCapabilities("xterm-256color"), where);
    // The presenter gets the capabilities and the glyphs separately, so both are derived from the
    // same Charset. A mismatch would allow repeats meant for single-byte glyphs after multi-byte
    // ones.
    const Terminal::GlyphSet glyphSet =
        row.Charset == nullptr ? Terminal::Utf8Glyphs() : Terminal::GlyphsInCharset(row.Charset);
    for (Terminal::ColourDepth depth :
         {Terminal::ColourDepth::TrueColour, Terminal::ColourDepth::Ansi16,
          Terminal::ColourDepth::Monochrome}) {
      Terminal::Presenter presenter(depth, terminal, glyphSet);
      const std::string sent(
          presenter.Present(Terminal::ScreenFrame{cells.data(), 0, 0, false}, true));
      const auto [all, afterNonAscii] = RepeatsAfterNonAscii(sent);
      // Only UTF-8 is held to this. In a single-byte set a byte of 0x80 or above is a whole glyph
      // and may be repeated.
      if (where.Utf8) {
        EXPECT_EQ(afterNonAscii, 0);
      }
      EXPECT_EQ(all > 0, row.Repeats);
    }
  }
}

// The dark foregrounds (SGR 30-37) the bytes set while bold is still on, as the Linux console
// counts bold: on with 1 and with the bright foregrounds (90-97), off with 0 and 22.
int DarkForegroundsInBold(std::string_view bytes) {
  int inBold = 0;
  // Bold lives outside the loop because it lasts from one control to the next, as it does on the
  // terminal; whether a dark foreground was set is noted afresh for each control.
  bool bold = false;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 || bytes[end] == ';')) {
      end++;
    }
    if (end == bytes.size() || bytes[end] != 'm') continue;
    bool dark = false;
    int parameter = 0;
    // The loop includes the final 'm', which closes the last parameter just as ';' closes the
    // others. A missing parameter reads as 0, so a bare CSI m counts as a reset. Parameters are
    // taken singly, so this suits 16-colour output only: in 38;5;1 the 1 would be read as bold.
    for (std::size_t i = at + 2; i <= end; i++) {
      if (std::isdigit(static_cast<unsigned char>(bytes[i])) != 0) {
        parameter = parameter * 10 + (bytes[i] - '0');
        continue;
      }
      if (parameter == 0 || parameter == 22) bold = false;
      if (parameter == 1 || (parameter >= 90 && parameter <= 97)) bold = true;
      if (parameter >= 30 && parameter <= 37) dark = true;
      parameter = 0;
    }
    // Judged once the whole control is read, so the order inside it does not matter. CSI 97 m
    // followed by CSI 34 m counts one; CSI 22;34 m after the same start counts none.
    if (dark && bold) inBold++;
  }
  return inBold;
}

TEST(TrustedCapabilities, OnTheLinuxConsoleNoDarkForegroundIsLeftBold) {
  // Every foreground after every other on one background, then every attribute.
  std::array<std::uint8_t, 4000> cells{};
  // The first 1024 cells hold 512 pairs, so all 256 combinations of two foregrounds come twice.
  // Pair 15, in cells 30 and 31, is foreground 0 followed by 15. The row width is even, so a pair
  // stays within one row. From cell 1024 on, the cell number modulo 256 runs through every
  // attribute.
  for (int cell = 0; cell < 2000; cell++) {
    const int pair = cell / 2 % 256;
    const int foreground = cell % 2 == 0 ? pair / 16 : pair % 16;
    cells[static_cast<std::size_t>(cell * 2)] = 'A';
    cells[static_cast<std::size_t>(cell * 2 + 1)] =
        static_cast<std::uint8_t>(cell < 1024 ? foreground | 0x10 : cell % 256);
  }
  struct Row {
    const char* Term;
    bool DarkInBold;  // what a terminal that keeps bold apart from colour never minds
  };
  // The xterm row is the counter-check: it shows that this picture does lead to dark foregrounds
  // while bold is on, so the zero on the console comes from how the presenter treats that
  // terminal.
  const Row table[] = {{"linux", false}, {"linux-16color", false}, {"xterm", true}};
  for (const Row& row : table) {
    SCOPED_TRACE(row.Term);
    Terminal::Surroundings where;
    where.Term = row.Term;
    const Terminal::Capabilities terminal =
        Terminal::TrustedCapabilities(Terminal::LoadCapabilities(row.Term), where);
    Terminal::Presenter presenter(Terminal::ColourDepth::Ansi16, terminal, Terminal::Utf8Glyphs());
    const std::string sent(
        presenter.Present(Terminal::ScreenFrame{cells.data(), 0, 0, false}, true));
    EXPECT_EQ(DarkForegroundsInBold(sent) > 0, row.DarkInBold);
    // "22;" is bold switched off with more parameters following in the same control, and it must
    // show up only for the console's names.
    EXPECT_EQ(sent.find("22;") != std::string::npos, !row.DarkInBold);
  }
}

}  // namespace
