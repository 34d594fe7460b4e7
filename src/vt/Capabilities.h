// What the user's terminal can do and the control strings it takes: the description (from the
// system's terminfo database, Terminfo.h, or xterm's own, built in here for a terminal without
// an entry, and for systems without the database), and what of it the program may trust where it
// runs. The strings that take parameters are formatted by ControlStrings.h. Nothing here needs
// the terminfo library.
#pragma once

#include <cstdint>
#include <string_view>

#include "vt/Keys.h"

namespace Terminal {

// One control string of the terminal, held in place; empty when the terminal has none.
struct ControlString {
  static constexpr int Capacity = 96;  // the longest line-drawing pairs (acsc) fit
  char Text[Capacity] = {};
  int Length = 0;

  bool Present() const { return Length > 0; }
  std::string_view View() const { return std::string_view(Text, static_cast<std::size_t>(Length)); }
  // Keeps a copy of the text; one too long for the capacity counts as absent.
  void Set(const char* text);
};

struct Capabilities {
  bool FromDatabase = false;     // false: the built-in xterm set
  int Colours = -1;              // the colours the entry names (terminfo "colors"); -1 for none
  bool DirectColour = false;     // the entry says 24-bit colours (the RGB or Tc extension)
  bool BackColourErase = false;  // erasing fills with the current background (bce)
  bool AutoMargins = false;      // the cursor wraps after the last column (am)
  bool WrapGlitch = false;       // ... only when the next character comes (xenl)
  // A bright foreground (SGR 90-97) also turns bold on, and bold shows every later dark
  // foreground (SGR 30-37) bright until normal intensity (SGR 22) comes: the Linux console,
  // whose 256-colour and 24-bit forms set the intensity each time.
  bool BrightForegroundIsBold = false;

  // Plain strings.
  ControlString Clear;           // clear the screen, cursor home (clear)
  ControlString CarriageReturn;  // cr
  ControlString CursorDown;      // one row down (cud1)
  ControlString CursorRight;     // one column right (cuf1)
  ControlString HideCursor;      // civis
  ControlString ShowCursor;      // cnorm
  ControlString KeypadOn;        // keypad transmit on (smkx)
  ControlString KeypadOff;       // rmkx
  ControlString WrapOn;          // automatic margins on (smam)
  ControlString WrapOff;         // rmam
  ControlString AttributesOff;   // sgr0
  ControlString Bold;            // bold
  ControlString Reverse;         // rev
  ControlString EraseLine;       // erase to the end of the row (el)
  ControlString ScrollForward;   // scroll up one row at the bottom of the region (ind)
  ControlString ScrollReverse;   // scroll down one row at its top (ri)
  // The line-drawing set (the VT100's special graphics): the pairs of each line-drawing glyph's
  // VT100 name and the character that shows it (acsc), switching to the set and back (smacs,
  // rmacs), and what makes it switchable at all (enacs), sent with the take-over.
  ControlString LineDrawingPairs;
  ControlString LineDrawingOn;
  ControlString LineDrawingOff;
  ControlString LineDrawingEnable;

  // Strings with parameters, as terminfo writes them; formatted by the functions below.
  ControlString CursorAddress;    // cup: row, column
  ControlString ColumnAddress;    // hpa: column
  ControlString CursorRightBy;    // cuf: columns
  ControlString ScrollRegion;     // csr: top row, bottom row
  ControlString ScrollForwardBy;  // indn: rows
  ControlString ScrollReverseBy;  // rin: rows
  ControlString EraseCharacters;  // ech: cells
  ControlString Repeat;           // rep: a character, how many times

  // Formats a string of the description's own form with up to two parameters into out
  // (ControlString::Capacity bytes): its length, 0 when it does not format. Null where every
  // string is one of the standard controls below (the built-in set).
  int (*FormatDescribed)(const ControlString& capability, int first, int second,
                         char* out) = nullptr;

  // Which of those are the ECMA-48 controls themselves (CUP, HPA, CUF, DECSTBM, SU, SD, ECH).
  bool StandardCursorAddress = false;
  bool StandardColumnAddress = false;
  bool StandardCursorRight = false;
  bool StandardScrollRegion = false;
  bool StandardScrolls = false;
  bool StandardErase = false;
  bool StandardRepeat = false;  // rep is the character followed by REP

  // The strings of the terminal's keys in keypad transmit mode.
  KeyStrings Keys;

  // True when the terminal can show the program: it can place its cursor anywhere.
  bool Usable() const { return CursorAddress.Present(); }
};

// xterm's capabilities, built in.
Capabilities XtermCapabilities();

// Where the terminal's description is put to use: the character set the glyphs go out in, and the
// multiplexer the program may run inside, whose TERM often names the terminal outside it.
struct Surroundings {
  bool Utf8 = true;            // the glyphs go out in UTF-8
  const char* Term = nullptr;  // TERM; may be null
  bool InsideScreen = false;   // GNU screen announces itself with STY
  bool InsideTmux = false;     // tmux with TMUX
};

// True for the names of GNU screen's own descriptions: screen, screen-256color,
// screen.xterm-256color.
bool NamesScreen(const char* term);

// True for the Linux console's names: linux, linux-16color, linux-vt, ...
bool NamesLinuxConsole(const char* term);

// The capabilities the program may rely on there, the description's less what is known to go
// wrong: no repeat (REP) in UTF-8, where many terminals that take xterm's name repeat only ASCII
// or nothing (ncurses never sends it there either), nor inside screen or tmux, which repeat
// nothing or only ASCII whatever TERM says; no background-colour erase inside screen unless
// TERM is screen's own, since screen erases to the terminal's default colours unless told
// otherwise; and on the Linux console, bright foregrounds that leave bold on.
Capabilities TrustedCapabilities(const Capabilities& described, const Surroundings& where);

// The capabilities the program reads from a description: terminfo's name, where each goes, and
// xterm's own value.
struct StringCapability {
  const char* Name;
  ControlString Capabilities::*Field;
  const char* Xterm;
};
constexpr int StringCapabilityCount = 28;
extern const StringCapability StringCapabilities[StringCapabilityCount];

// The keys the program reads from a description: terminfo's name, the key, xterm's own string.
struct KeyCapability {
  const char* Name;
  NamedKey Key;
  const char* Xterm;
};
constexpr int KeyCapabilityCount = 23;
extern const KeyCapability KeyCapabilities[KeyCapabilityCount];

}  // namespace Terminal
