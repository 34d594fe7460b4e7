// The terminal's capabilities: the built-in xterm set, and what of a description the program
// trusts where it runs.
#include "vt/Capabilities.h"

#include <cstring>

namespace Terminal {

using namespace PcKeyboard;  // the names of the keys

// Each row pairs a name with a pointer to the member it fills, so one loop in XtermCapabilities
// can set every field. The rows must number exactly StringCapabilityCount: a missing one would
// still compile, leaving a null member pointer for that loop to go through. A null string, as for
// enacs, leaves its field absent.
const StringCapability StringCapabilities[StringCapabilityCount] = {
    {"clear", &Capabilities::Clear, "\x1b[H\x1b[2J"},
    {"cr", &Capabilities::CarriageReturn, "\r"},
    {"cud1", &Capabilities::CursorDown, "\n"},
    {"cuf1", &Capabilities::CursorRight, "\x1b[C"},
    {"civis", &Capabilities::HideCursor, "\x1b[?25l"},
    {"cnorm", &Capabilities::ShowCursor, "\x1b[?12l\x1b[?25h"},
    {"smkx", &Capabilities::KeypadOn, "\x1b[?1h\x1b="},
    {"rmkx", &Capabilities::KeypadOff, "\x1b[?1l\x1b>"},
    {"smam", &Capabilities::WrapOn, "\x1b[?7h"},
    {"rmam", &Capabilities::WrapOff, "\x1b[?7l"},
    {"sgr0", &Capabilities::AttributesOff, "\x1b(B\x1b[m"},
    {"bold", &Capabilities::Bold, "\x1b[1m"},
    {"rev", &Capabilities::Reverse, "\x1b[7m"},
    {"el", &Capabilities::EraseLine, "\x1b[K"},
    {"ind", &Capabilities::ScrollForward, "\n"},
    {"ri", &Capabilities::ScrollReverse, "\x1bM"},
    {"acsc", &Capabilities::LineDrawingPairs,
     "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"smacs", &Capabilities::LineDrawingOn, "\x1b(0"},
    {"rmacs", &Capabilities::LineDrawingOff, "\x1b(B"},
    {"enacs", &Capabilities::LineDrawingEnable, nullptr},
    {"cup", &Capabilities::CursorAddress, "\x1b[%i%p1%d;%p2%dH"},
    {"hpa", &Capabilities::ColumnAddress, "\x1b[%i%p1%dG"},
    {"cuf", &Capabilities::CursorRightBy, "\x1b[%p1%dC"},
    {"csr", &Capabilities::ScrollRegion, "\x1b[%i%p1%d;%p2%dr"},
    {"indn", &Capabilities::ScrollForwardBy, "\x1b[%p1%dS"},
    {"rin", &Capabilities::ScrollReverseBy, "\x1b[%p1%dT"},
    {"ech", &Capabilities::EraseCharacters, "\x1b[%p1%dX"},
    {"rep", &Capabilities::Repeat, "%p1%c\x1b[%p2%{1}%-%db"},
};

using namespace PcKeyboard;  // the names of the keys

// The arrows, Home and End are in the ESC O form, which xterm sends only in application cursor
// mode. The smkx string above switches that on with ESC [ ? 1 h; without it, Up arrives as ESC [ A
// and does not match.
const KeyCapability KeyCapabilities[KeyCapabilityCount] = {
    {"kcuu1", Up, "\x1bOA"},      {"kcud1", Down, "\x1bOB"},    {"kcub1", Left, "\x1bOD"},
    {"kcuf1", Right, "\x1bOC"},   {"khome", Home, "\x1bOH"},    {"kend", End, "\x1bOF"},
    {"kpp", PageUp, "\x1b[5~"},   {"knp", PageDown, "\x1b[6~"}, {"kich1", Insert, "\x1b[2~"},
    {"kdch1", Delete, "\x1b[3~"}, {"kf1", F1, "\x1bOP"},        {"kf2", F2, "\x1bOQ"},
    {"kf3", F3, "\x1bOR"},        {"kf4", F4, "\x1bOS"},        {"kf5", F5, "\x1b[15~"},
    {"kf6", F6, "\x1b[17~"},      {"kf7", F7, "\x1b[18~"},      {"kf8", F8, "\x1b[19~"},
    {"kf9", F9, "\x1b[20~"},      {"kf10", F10, "\x1b[21~"},    {"kf11", F11, "\x1b[23~"},
    {"kf12", F12, "\x1b[24~"},    {"kcbt", BackTab, "\x1b[Z"},
};

bool NamesScreen(const char* term) {
  // A name shorter than six characters already differs at its terminator, so term[6] below is read
  // only when it exists.
  if (term == nullptr || std::strncmp(term, "screen", 6) != 0) return false;
  // The seventh character must end the name or start a suffix: "screen-256color" passes, "screenx"
  // does not.
  return term[6] == '\0' || term[6] == '-' || term[6] == '.';
}

bool NamesLinuxConsole(const char* term) {
  if (term == nullptr || std::strncmp(term, "linux", 5) != 0) return false;
  return term[5] == '\0' || term[5] == '-';
}

void ControlString::Set(const char* text) {
  // Emptied first, so both early returns leave the string absent. Text may then still hold old
  // bytes, and only Length tells.
  Length = 0;
  if (text == nullptr) return;
  const std::size_t length = std::strlen(text);
  // The terminator needs a byte too, so 95 characters fit and 96 do not.
  if (length >= static_cast<std::size_t>(Capacity)) return;
  std::memcpy(Text, text, length + 1);
  Length = static_cast<int>(length);
}

Capabilities XtermCapabilities() {
  Capabilities terminal;
  terminal.Colours = 8;
  terminal.BackColourErase = true;
  terminal.AutoMargins = true;
  terminal.WrapGlitch = true;
  for (const StringCapability& capability : StringCapabilities) {
    (terminal.*capability.Field).Set(capability.Xterm);
  }
  for (const KeyCapability& key : KeyCapabilities) terminal.Keys.Add(key.Xterm, key.Key);
  // Every string of xterm's with parameters is the standard control (the database's xterm,
  // which terminfo formats, says the same), so the program formats them all itself.
  terminal.StandardCursorAddress = true;
  terminal.StandardColumnAddress = true;
  terminal.StandardCursorRight = true;
  terminal.StandardScrollRegion = true;
  terminal.StandardScrolls = true;
  terminal.StandardErase = true;
  // The rep string counts the character already written: five of x make x, then ESC [ 4 b.
  terminal.StandardRepeat = true;
  return terminal;
}

// Works on a copy, so the description itself stays as it was read.
Capabilities TrustedCapabilities(const Capabilities& described, const Surroundings& where) {
  Capabilities trusted = described;
  if (where.Utf8 || where.InsideScreen || where.InsideTmux) {
    // The string and its flag go together, or the flag would still promise a repeat that is no
    // longer there.
    trusted.Repeat = ControlString{};
    trusted.StandardRepeat = false;
  }
  // With TERM as xterm-256color, or null, the erase is dropped; with screen.xterm-256color the
  // description's own answer stands.
  if (where.InsideScreen && !NamesScreen(where.Term)) trusted.BackColourErase = false;
  if (NamesLinuxConsole(where.Term)) trusted.BrightForegroundIsBold = true;
  return trusted;
}

}  // namespace Terminal
