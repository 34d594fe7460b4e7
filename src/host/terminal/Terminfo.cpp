// The terminal's capabilities from the terminfo database, and the formatting of the strings of
// its own forms through terminfo's tiparm.
#include "host/terminal/Terminfo.h"

#include <cstring>

// ncurses' terminfo interface; its header defines macros for every capability name, so it comes
// last and only this file includes it.
#include <term.h>

namespace Terminal {

namespace {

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
int ExpandWithTerminfo(const ControlString& capability, int first, int second, char* out) {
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
    const int length = ExpandWithTerminfo(capability, first, second, text);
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

}  // namespace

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
  terminal.FormatDescribed = ExpandWithTerminfo;
  DetectStandardForms(terminal);
  return terminal;
}

}  // namespace Terminal
