// The console as the console host sees it: key events in, cells or VT text out, the window's part
// of the buffer, the cursor, the colour table, the console's own ends, and the message of a
// program that has no console. One seam with the Win32 console behind it in the program
// (Win32Device), and a console of their own in the tests.
#pragma once

#include <cstdint>
#include <string_view>

namespace Console {

// A key pressed or let go, as the console reports it (a KEY_EVENT_RECORD).
struct KeyEvent {
  bool Down = true;
  std::uint16_t VirtualKey = 0;  // the Windows virtual-key code
  std::uint16_t ScanCode = 0;    // the key's scan code, the PC's own; 0 when the console has none
  char16_t Character = 0;        // the UTF-16 unit it types; 0 for none
  std::uint32_t Modifiers = 0;   // the console's control-key state bits (ModifierBits)
  std::uint16_t Repeat = 1;      // how many times it was typed
};

// The control-key state bits of a key event, as the console sets them.
enum ModifierBits : std::uint32_t {
  RightAlt = 0x0001,
  LeftAlt = 0x0002,
  RightCtrl = 0x0004,
  LeftCtrl = 0x0008,
  Shift = 0x0010,
  NumLock = 0x0020,
  EnhancedKey = 0x0100,
};

// Something the console reported.
struct InputEvent {
  enum Kind : std::uint8_t { Key, Resized, Other };
  Kind Type = Other;
  KeyEvent Keystroke;  // for Key
};

// A cell as the console holds it: a UTF-16 glyph, and an attribute whose bits are laid out as
// the PC's (foreground in bits 0-3, background in bits 4-7).
struct Cell {
  char16_t Glyph = u' ';
  std::uint16_t Attribute = 0x07;
  bool operator==(const Cell& other) const {
    return Glyph == other.Glyph && Attribute == other.Attribute;
  }
  bool operator!=(const Cell& other) const { return !(*this == other); }
};

// The part of the console's buffer its window shows, in cells of the buffer.
struct WindowArea {
  int Left = 0;
  int Top = 0;
  int Columns = 0;
  int Rows = 0;
  bool operator==(const WindowArea& other) const {
    return Left == other.Left && Top == other.Top && Columns == other.Columns && Rows == other.Rows;
  }
};

// How a write of the colour table gives the window's right and bottom edges, which it must
// repeat: one past the window's last column and row (as Windows' console takes them; the other way
// makes its window a cell smaller each time), or on them (as others take them).
enum class WindowEdges : std::uint8_t { PastTheWindow, OnTheWindow };

class Device {
 public:
  virtual ~Device() = default;

  // Opens the process's console and takes its control events; false when the process has none it
  // can use.
  virtual bool Open() = 0;
  // Tells a person, where they see it without a console (a message box), why the program ends.
  virtual void TellWithoutConsole(const char* message) = 0;

  // The window's part of the buffer now.
  virtual WindowArea Window() = 0;
  // Turns the interpretation of VT sequences on for the output; false when the console refuses.
  virtual bool EnableVirtualTerminal() = 0;
  // Writes text (UTF-8, with VT sequences) in one call; false when the console has gone.
  virtual bool WriteText(std::string_view bytes) = 0;
  // Writes a rectangle of cells (columns x rows, row after row) with its top left corner at a
  // position of the buffer, in one call; false when the console has gone.
  virtual bool WriteCells(const Cell* cells, int columns, int rows, int left, int top) = 0;
  // Fills a rectangle of the buffer with one cell.
  virtual void FillCells(Cell cell, int left, int top, int columns, int rows) = 0;
  // Puts the cursor at a position of the buffer, shown at a size (percent of a cell) or hidden.
  virtual void SetCursor(int column, int row, bool visible, int percent) = 0;
  // Reads the console's 16 colours (0xRRGGBB, in attribute order); false when it cannot.
  virtual bool ReadColours(std::uint32_t (&colours)[16]) = 0;
  // Writes the console's 16 colours, telling the window's place the way given; false when the
  // console refuses (which does not mean that one it accepts shows them).
  virtual bool WriteColours(const std::uint32_t (&colours)[16], WindowEdges edges) = 0;
  // Waits up to the timeout (milliseconds; -1 for no end) for the console to report something,
  // or for it to be closed, and takes what it reported, at most capacity events; the number
  // taken, 0 when nothing came, -1 when the console has gone.
  virtual int ReadInput(InputEvent* events, int capacity, int timeoutMilliseconds) = 0;
  // True once the console's window is being closed (or the session ends): the program must end.
  virtual bool Closing() = 0;
  // True when the console closes as the program ends: no other program uses it, and the program
  // was started by another that is still there (a double-click in the desktop's shell).
  virtual bool ClosesWithProgram() = 0;
  // Sounds the console's bell.
  virtual void Beep() = 0;
  // Hands the console back as it was: its modes, cursor and code page (the colour table is
  // given back by the host's ColourTable).
  virtual void Restore() = 0;
};

}  // namespace Console
