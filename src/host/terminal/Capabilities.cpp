// The terminal's capabilities from the terminfo database, the built-in xterm set, and the
// formatting of the strings with parameters.
#include "host/terminal/Capabilities.h"

#include <cstring>

#include "host/terminal/Output.h"

// ncurses' terminfo interface; its header defines macros for every capability name, so it comes
// last and only this file includes it.
#include <term.h>

namespace Terminal {

namespace {

// A string capability and where it goes.
struct StringCapability {
  const char* Name;
  ControlString Capabilities::*Field;
  const char* Xterm;  // xterm's own value
};

constexpr StringCapability StringCapabilities[] = {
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

// A key capability and the key it names.
struct KeyCapability {
  const char* Name;
  NamedKey Key;
  const char* Xterm;
};

constexpr KeyCapability KeyCapabilities[] = {
    {"kcuu1", Up, "\x1bOA"},      {"kcud1", Down, "\x1bOB"},    {"kcub1", Left, "\x1bOD"},
    {"kcuf1", Right, "\x1bOC"},   {"khome", Home, "\x1bOH"},    {"kend", End, "\x1bOF"},
    {"kpp", PageUp, "\x1b[5~"},   {"knp", PageDown, "\x1b[6~"}, {"kich1", Insert, "\x1b[2~"},
    {"kdch1", Delete, "\x1b[3~"}, {"kf1", F1, "\x1bOP"},        {"kf2", F2, "\x1bOQ"},
    {"kf3", F3, "\x1bOR"},        {"kf4", F4, "\x1bOS"},        {"kf5", F5, "\x1b[15~"},
    {"kf6", F6, "\x1b[17~"},      {"kf7", F7, "\x1b[18~"},      {"kf8", F8, "\x1b[19~"},
    {"kf9", F9, "\x1b[20~"},      {"kf10", F10, "\x1b[21~"},    {"kf11", F11, "\x1b[23~"},
    {"kf12", F12, "\x1b[24~"},    {"kcbt", BackTab, "\x1b[Z"},
};

// Takes the padding marks ($<5>, $<2*/>) out of a string in place and gives its new length: no
// terminal the program serves needs the delays they ask for.
int RemovePadding(char* text, int length) {
  int kept = 0;
  for (int at = 0; at < length; at++) {
    if (text[at] == '$' && at + 1 < length && text[at + 1] == '<') {
      int end = at + 2;
      while (end < length && std::strchr("0123456789.*/", text[end]) != nullptr) end++;
      if (end < length && text[end] == '>') {
        at = end;
        continue;
      }
    }
    text[kept++] = text[at];
  }
  text[kept] = '\0';
  return kept;
}

// True when a capability takes a string parameter (%s, %l): expanding it with numbers would read
// them as pointers, and none of the strings the program uses needs one.
bool TakesStringParameter(const ControlString& capability) {
  for (int at = 0; at + 1 < capability.Length; at++) {
    if (capability.Text[at] != '%') continue;
    const char next = capability.Text[at + 1];
    if (next == 's' || next == 'l') return true;
    at++;  // "%%" and the other two-character codes
  }
  return false;
}

// Expands a capability with one or two parameters into out (ControlString::Capacity bytes) through
// terminfo's own tiparm, without its padding; 0 when the terminal has no such string or it does
// not expand. tiparm keeps each string it has seen worked out, so after the first expansion of a
// string (made when the capabilities are loaded) it allocates nothing.
int Expand(const ControlString& capability, int first, int second, char* out) {
  if (!capability.Present() || TakesStringParameter(capability)) return 0;
  // Every parameter is passed, so that an entry naming a third one reads a zero.
  const char* expanded = tiparm(capability.Text, first, second, 0, 0, 0, 0, 0, 0, 0);
  if (expanded == nullptr) return 0;
  const std::size_t length = std::strlen(expanded);
  if (length >= static_cast<std::size_t>(ControlString::Capacity)) return 0;
  std::memcpy(out, expanded, length + 1);
  return RemovePadding(out, static_cast<int>(length));
}

// Fills the flags that tell which parameter strings are the ECMA-48 controls, by comparing what
// they give for sample values with those controls.
void DetectStandardForms(Capabilities& terminal) {
  char text[ControlString::Capacity];
  const auto gives = [&text](const ControlString& capability, int first, int second,
                             const char* expected) {
    const int length = Expand(capability, first, second, text);
    return length > 0 && length == static_cast<int>(std::strlen(expected)) &&
           std::memcmp(text, expected, static_cast<std::size_t>(length)) == 0;
  };
  terminal.StandardCursorAddress = gives(terminal.CursorAddress, 11, 37, "\x1b[12;38H");
  terminal.StandardColumnAddress = gives(terminal.ColumnAddress, 37, 0, "\x1b[38G");
  terminal.StandardCursorRight = gives(terminal.CursorRightBy, 37, 0, "\x1b[37C");
  terminal.StandardScrollRegion = gives(terminal.ScrollRegion, 7, 23, "\x1b[8;24r");
  terminal.StandardScrolls = gives(terminal.ScrollForwardBy, 13, 0, "\x1b[13S") &&
                             gives(terminal.ScrollReverseBy, 13, 0, "\x1b[13T");
  terminal.StandardErase = gives(terminal.EraseCharacters, 13, 0, "\x1b[13X");
  terminal.StandardRepeat = gives(terminal.Repeat, 'x', 14, "x\x1b[13b");
}

// Writes a number from 0 on in decimal; its length. (Frames format many of these: no printf.)
int WriteDecimal(int value, char* out) {
  char digits[12];
  int count = 0;
  unsigned magnitude = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = 0; i < count; i++) out[i] = digits[count - 1 - i];
  return count;
}

// Writes an ECMA-48 control with one numeric parameter, left out when it is the default 1.
int StandardControl(int parameter, char final, char* out) {
  int length = 0;
  out[length++] = '\x1b';
  out[length++] = '[';
  if (parameter != 1) length += WriteDecimal(parameter, out + length);
  out[length++] = final;
  return length;
}

// True for the names of screen's own descriptions: screen, screen-256color, screen.xterm-256color.
bool NamesScreen(const char* term) {
  if (term == nullptr || std::strncmp(term, "screen", 6) != 0) return false;
  return term[6] == '\0' || term[6] == '-' || term[6] == '.';
}

}  // namespace

void ControlString::Set(const char* text) {
  Length = 0;
  if (text == nullptr) return;
  const std::size_t length = std::strlen(text);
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
  DetectStandardForms(terminal);
  return terminal;
}

Capabilities TrustedCapabilities(const Capabilities& described, const Surroundings& where) {
  Capabilities trusted = described;
  if (where.Utf8 || where.InsideScreen || where.InsideTmux) {
    trusted.Repeat = ControlString{};
    trusted.StandardRepeat = false;
  }
  if (where.InsideScreen && !NamesScreen(where.Term)) trusted.BackColourErase = false;
  return trusted;
}

Capabilities LoadCapabilities(const char* name) {
  int status = 0;
  if (name == nullptr || name[0] == '\0' || setupterm(name, -1, &status) != 0) {
    return XtermCapabilities();
  }
  Capabilities terminal;
  terminal.FromDatabase = true;
  terminal.Colours = tigetnum("colors");
  // RGB is a flag in most entries that have it and a number (bits per colour) in some.
  terminal.DirectColour = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0;
  terminal.BackColourErase = tigetflag("bce") > 0;
  terminal.AutoMargins = tigetflag("am") > 0;
  terminal.WrapGlitch = tigetflag("xenl") > 0;
  // A string the entry lacks is a null pointer, one that is no string capability (-1) cannot
  // occur for these names.
  const auto text = [](const char* capability) -> const char* {
    const char* value = tigetstr(capability);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
  };
  for (const StringCapability& capability : StringCapabilities) {
    ControlString& field = terminal.*capability.Field;
    field.Set(text(capability.Name));
    // Strings with parameters lose their padding when they are formatted; the others here.
    if (std::strchr(field.Text, '%') == nullptr) {
      field.Length = RemovePadding(field.Text, field.Length);
    }
  }
  for (const KeyCapability& key : KeyCapabilities) terminal.Keys.Add(text(key.Name), key.Key);
  del_curterm(cur_term);
  cur_term = nullptr;
  DetectStandardForms(terminal);
  return terminal;
}

int FormatCursorAddress(const Capabilities& terminal, int column, int row, char* out) {
  if (!terminal.StandardCursorAddress) return Expand(terminal.CursorAddress, row, column, out);
  int length = 0;
  out[length++] = '\x1b';
  out[length++] = '[';
  if (row > 0 || column > 0) length += WriteDecimal(row + 1, out + length);
  if (column > 0) {
    out[length++] = ';';
    length += WriteDecimal(column + 1, out + length);
  }
  out[length++] = 'H';
  return length;
}

int FormatColumnAddress(const Capabilities& terminal, int column, char* out) {
  if (!terminal.StandardColumnAddress) return Expand(terminal.ColumnAddress, column, 0, out);
  return StandardControl(column + 1, 'G', out);
}

int FormatCursorRight(const Capabilities& terminal, int count, char* out) {
  if (count == 1 && terminal.CursorRight.Present()) {
    std::memcpy(out, terminal.CursorRight.Text,
                static_cast<std::size_t>(terminal.CursorRight.Length));
    return terminal.CursorRight.Length;
  }
  if (!terminal.StandardCursorRight) return Expand(terminal.CursorRightBy, count, 0, out);
  return StandardControl(count, 'C', out);
}

int FormatScrollRegion(const Capabilities& terminal, int top, int bottom, int terminalRows,
                       char* out) {
  if (!terminal.StandardScrollRegion) return Expand(terminal.ScrollRegion, top, bottom, out);
  if (top == 0 && bottom == terminalRows - 1) {
    std::memcpy(out, "\x1b[r", 3);  // no parameters: the whole screen
    return 3;
  }
  int length = 0;
  out[length++] = '\x1b';
  out[length++] = '[';
  length += WriteDecimal(top + 1, out + length);
  out[length++] = ';';
  length += WriteDecimal(bottom + 1, out + length);
  out[length++] = 'r';
  return length;
}

int FormatScrollUp(const Capabilities& terminal, int rows, char* out) {
  if (!terminal.StandardScrolls) return Expand(terminal.ScrollForwardBy, rows, 0, out);
  return StandardControl(rows, 'S', out);
}

int FormatScrollDown(const Capabilities& terminal, int rows, char* out) {
  if (!terminal.StandardScrolls) return Expand(terminal.ScrollReverseBy, rows, 0, out);
  return StandardControl(rows, 'T', out);
}

int FormatRepeat(const Capabilities& terminal, int times, char* out) {
  // The terminal's own form repeats a character of one byte; only the standard one can follow a
  // glyph of several.
  return terminal.StandardRepeat ? StandardControl(times, 'b', out) : 0;
}

int FormatEraseCharacters(const Capabilities& terminal, int cells, char* out) {
  if (!terminal.StandardErase) return Expand(terminal.EraseCharacters, cells, 0, out);
  return StandardControl(cells, 'X', out);
}

}  // namespace Terminal
