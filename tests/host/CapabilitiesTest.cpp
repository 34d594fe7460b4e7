// The terminal's capabilities: the parameter language against ncurses' own expansion for the
// entries of the system's terminfo database, the built-in xterm set against the database's xterm,
// the fallback, and the strings the presenter formats from them.
#include <gtest/gtest.h>
#include <term.h>

#include <string>
#include <vector>

#include "host/terminal/Capabilities.h"
#include "host/terminal/Parameters.h"

namespace {

// Entries of the database that ship with every Debian system (ncurses-base).
const char* const Entries[] = {"xterm",
                               "xterm-256color",
                               "xterm-mono",
                               "xterm-r6",
                               "screen",
                               "screen-256color",
                               "tmux",
                               "tmux-256color",
                               "linux",
                               "rxvt",
                               "rxvt-unicode-256color",
                               "vt52",
                               "vt100",
                               "vt220",
                               "ansi",
                               "cons25",
                               "Eterm",
                               "hurd",
                               "pcansi",
                               "wsvt25",
                               "cygwin",
                               "sun",
                               "mach-color"};

// The string capabilities with parameters, and how many each takes.
struct ParameterCapability {
  const char* Name;
  int Count;
};
const ParameterCapability ParameterCapabilities[] = {
    {"cup", 2}, {"csr", 2},   {"hpa", 1},   {"vpa", 1},  {"cuf", 1},  {"cub", 1}, {"cud", 1},
    {"cuu", 1}, {"ech", 1},   {"indn", 1},  {"rin", 1},  {"dch", 1},  {"ich", 1}, {"il", 1},
    {"dl", 1},  {"setaf", 1}, {"setab", 1}, {"setf", 1}, {"setb", 1}, {"rep", 2}, {"sgr", 9},
};

// Strips padding marks from ncurses' expansion (which leaves them to tputs).
std::string WithoutPadding(const char* text) {
  std::string result;
  for (const char* c = text; *c != '\0'; c++) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = c + 2;
      while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') end++;
      if (*end == '>') {
        c = end;
        continue;
      }
    }
    result += *c;
  }
  return result;
}

// The capability's string in the entry currently set up, or empty.
std::string EntryString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::string();
  return value;
}

TEST(TerminalParameters, ExpandAsNcursesDoesForEveryEntry) {
  const std::vector<std::vector<int>> samples = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},  {1, 1, 1, 1, 1, 1, 1, 1, 1},   {24, 79, 0, 1, 0, 1, 0, 1, 0},
      {7, 23, 1, 0, 1, 0, 1, 0, 1}, {9, 120, 0, 0, 1, 1, 0, 0, 1}, {200, 255, 1, 1, 0, 0, 1, 1, 0},
      {15, 3, 0, 1, 1, 0, 0, 1, 1}, {65, 31, 1, 0, 0, 1, 1, 0, 0}};
  int compared = 0;
  for (const char* entry : Entries) {
    int status = 0;
    ASSERT_EQ(setupterm(entry, -1, &status), 0) << entry;
    for (const ParameterCapability& capability : ParameterCapabilities) {
      const std::string source = EntryString(capability.Name);
      if (source.empty()) continue;
      for (const std::vector<int>& p : samples) {
        // rep's first parameter is a character; a NUL would end ncurses' string early.
        std::vector<int> values = p;
        if (std::string(capability.Name) == "rep") values[0] = 'A' + values[0] % 26;
        const char* expected = tiparm(source.c_str(), values[0], values[1], values[2], values[3],
                                      values[4], values[5], values[6], values[7], values[8]);
        ASSERT_NE(expected, nullptr) << entry << " " << capability.Name;
        char out[256];
        const int length = Terminal::ExpandCapability(source.c_str(), values.data(),
                                                      capability.Count, out, sizeof out);
        ASSERT_GE(length, 0) << entry << " " << capability.Name;
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), WithoutPadding(expected))
            << entry << " " << capability.Name << " with " << values[0] << "," << values[1];
        compared++;
      }
    }
    del_curterm(cur_term);
  }
  EXPECT_GT(compared, 500);
}

TEST(TerminalParameters, TheWholeLanguage) {
  struct Case {
    const char* Capability;
    std::vector<int> Parameters;
    const char* Expected;
  };
  const Case table[] = {
      {"%p1%d-%p2%2d-%p1%03d", {7, 5}, "7- 5-007"},
      {"%p1%x %p1%X %p1%o %p1%#x", {255}, "ff FF 377 0xff"},
      {"%p1%:-4d|", {42}, "42  |"},
      {"%{10}%{3}%/%d %{10}%{3}%m%d %{2}%{3}%*%d %{9}%{4}%-%d", {}, "3 1 6 5"},
      {"%{6}%{3}%&%d %{6}%{3}%|%d %{6}%{3}%^%d %{1}%!%d %{0}%~%d", {}, "2 7 5 0 -1"},
      {"%{2}%{3}%<%d%{2}%{3}%>%d%{3}%{3}%=%d%{1}%{0}%A%d%{1}%{0}%O%d", {}, "10101"},
      {"%p1%Pa%p2%PZ%gZ%ga%+%d", {4, 5}, "9"},
      {"%'A'%p1%+%c", {2}, "C"},
      {"%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;", {3}, "33"},
      {"%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;", {12}, "94"},
      {"%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;", {99}, "38;5;99"},
      {"%?%p1%t%?%p2%tboth%enot2%;%eno%;", {1, 0}, "not2"},
      {"%i%p1%d;%p2%d", {0, 0}, "1;1"},
      {"100%%", {}, "100%"},
      {"\x1b[H$<5>\x1b[J$<2*/>", {}, "\x1b[H\x1b[J"},
      {"%{1}%{0}%/%d", {}, "0"},  // no trap on a division by zero
      {"%d%d", {}, "00"},         // an empty stack gives 0
  };
  for (const Case& row : table) {
    SCOPED_TRACE(row.Capability);
    char out[64];
    const int length =
        Terminal::ExpandCapability(row.Capability, row.Parameters.data(),
                                   static_cast<int>(row.Parameters.size()), out, sizeof out);
    ASSERT_GE(length, 0);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), row.Expected);
  }
}

TEST(TerminalParameters, RefusesWhatItCannotDoRatherThanGuess) {
  char out[8];
  EXPECT_EQ(Terminal::ExpandCapability("\x1b[%p1%dHlonger", 5, out, sizeof out), -1);  // too long
  EXPECT_EQ(Terminal::ExpandCapability("%p1%s", 5, out, sizeof out), -1);  // no strings here
  EXPECT_EQ(Terminal::ExpandCapability("%p0%d", 5, out, sizeof out), -1);
  EXPECT_EQ(Terminal::ExpandCapability("%{12", 5, out, sizeof out), -1);
  EXPECT_EQ(Terminal::ExpandCapability("50%", 5, out, sizeof out), -1);
  EXPECT_EQ(Terminal::ExpandCapability(nullptr, 5, out, sizeof out), -1);
}

// The string fields of the capabilities with their terminfo names, to compare two sets.
std::vector<std::pair<const char*, std::string>> Strings(const Terminal::Capabilities& c) {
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

TEST(TerminalCapabilities, TheBuiltInSetIsTheDatabasesXterm) {
  const Terminal::Capabilities database = Terminal::LoadCapabilities("xterm");
  const Terminal::Capabilities builtIn = Terminal::XtermCapabilities();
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
  ASSERT_EQ(builtIn.Keys.Count, database.Keys.Count);
  for (int i = 0; i < builtIn.Keys.Count; i++) {
    const Terminal::KeyString& key = database.Keys.Entries[i];
    EXPECT_EQ(builtIn.Keys.Find(key.Bytes, key.Length), key.Key) << i;
  }
}

TEST(TerminalCapabilities, WithoutAnEntryXtermsAreTaken) {
  for (const char* name : {"no-such-terminal-anywhere", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name != nullptr ? name : "(no TERM)");
    const Terminal::Capabilities terminal = Terminal::LoadCapabilities(name);
    EXPECT_FALSE(terminal.FromDatabase);
    EXPECT_TRUE(terminal.Usable());
    EXPECT_EQ(terminal.CursorAddress.View(), Terminal::XtermCapabilities().CursorAddress.View());
  }
}

TEST(TerminalCapabilities, ATerminalThatCannotPlaceItsCursorIsNotUsable) {
  const Terminal::Capabilities dumb = Terminal::LoadCapabilities("dumb");
  EXPECT_TRUE(dumb.FromDatabase);
  EXPECT_FALSE(dumb.Usable());
  EXPECT_EQ(dumb.Colours, -1);
}

// A formatted string as text.
template <typename Format>
std::string Formatted(Format format) {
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
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 0, 0, o); }), "\x1b[H");
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 0, 11, o); }), "\x1b[12H");
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 9, 0, o); }), "\x1b[1;10H");
  EXPECT_EQ(Formatted([&](char* o) { return FormatCursorAddress(xterm, 79, 24, o); }),
            "\x1b[25;80H");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatColumnAddress(xterm, 0, o); }),
            "\x1b[G");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorRight(xterm, 1, o); }), "\x1b[C");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorRight(xterm, 12, o); }),
            "\x1b[12C");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollRegion(xterm, 7, 23, 25, o); }),
            "\x1b[8;24r");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollRegion(xterm, 0, 39, 40, o); }),
            "\x1b[r");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollUp(xterm, 1, o); }), "\x1b[S");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollDown(xterm, 17, o); }),
            "\x1b[17T");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatEraseCharacters(xterm, 30, o); }),
            "\x1b[30X");
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatRepeat(xterm, 9, o); }), "\x1b[9b");
}

TEST(TerminalCapabilities, OtherFormsAreExpandedFromTheEntry) {
  const Terminal::Capabilities vt52 = Terminal::LoadCapabilities("vt52");
  EXPECT_FALSE(vt52.StandardCursorAddress);
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatCursorAddress(vt52, 9, 4, o); }),
            "\x1bY$)");  // row and column plus 32, as characters
  EXPECT_EQ(Formatted([&](char* o) { return Terminal::FormatScrollUp(vt52, 2, o); }), "");

  const Terminal::Capabilities cons25 = Terminal::LoadCapabilities("cons25");
  EXPECT_FALSE(cons25.StandardColumnAddress);  // its column address ends in ` (HPA)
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

  const Terminal::Capabilities screen = Terminal::LoadCapabilities("screen");
  EXPECT_FALSE(screen.BackColourErase);  // erasing there would leave the terminal's own colours
  EXPECT_FALSE(screen.WrapOff.Present());
  EXPECT_TRUE(screen.WrapGlitch);
}

}  // namespace
