// The PC that the magazine runs on: colour and mode 7 text memory, the two BIOS values the display
// reports, the hardware cursor, the keyboard buffer, the break flag and the end of the program.
// Nothing here knows how the PC is shown; a host (the terminal, a window, the page, the Windows
// console, or the headless host of the tests) brings it to a real machine.
#pragma once

#include <csignal>
#include <cstdint>

namespace Pc {

constexpr int ColourTextBytes = 32768;  // the colour text window, B800:0000-B800:7FFF
constexpr int MonoTextBytes = 32768;    // the mode 7 text window, B000:0000-B000:7FFF
constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2;  // display page 0, 4,000 bytes
constexpr int KeyBufferSize = 16;

// One keystroke as the BIOS keyboard buffer holds it: the character code (0 for keys without one)
// and the keyboard scan code.
struct KeyStroke {
  std::uint8_t Char;
  std::uint8_t Scan;
};

// The BIOS keyboard buffer: keys typed and not yet read, oldest first. A full buffer drops new
// keys, as the PC does.
struct KeyBuffer {
  KeyStroke Keys[KeyBufferSize];
  int Head;
  int Count;
};

// Everything of the PC that the program can see or change.
struct Machine {
  std::uint8_t ColourText[ColourTextBytes];
  std::uint8_t MonoText[MonoTextBytes];
  std::uint8_t VideoMode;     // BIOS data area 0449h: 3 is 80x25 colour text, 7 mode 7 text
  std::uint16_t Columns;      // BIOS data area 044Ah: columns per row
  std::uint8_t CursorColumn;  // hardware cursor of page 0, counted from 0
  std::uint8_t CursorRow;     // counted from 0
  std::uint8_t CursorStart;   // shape: first scan line; bit 5 switches the cursor off
  std::uint8_t CursorEnd;     // shape: last scan line
  KeyBuffer Keyboard;
};

extern Machine Hardware;

// Set by the break key (Ctrl-Break on the PC), possibly from a signal handler; the console tests
// and clears it in the program's own thread.
extern volatile std::sig_atomic_t BreakPending;

// What a host does for the PC. The platform calls it; the magazine's code never sees it.
class Host {
 public:
  virtual ~Host() = default;
  // The program waits for a key and the buffer is empty: show the screen and return once a key is
  // in the buffer or a break is pending.
  virtual void WaitForKey() = 0;
  // Put keys that have already been typed into the buffer without waiting (before a flush).
  virtual void CollectTypedKeys() = 0;
  // The speaker's beep (a bell written to the console).
  virtual void Beep() = 0;
  // The program wrote to the screen without waiting for a key (the progress bar at start): a host
  // may show the screen now, as often as it finds reasonable.
  virtual void ScreenChanged() {}
  // The program ends with this exit code; the screen shows its last state. Never returns.
  [[noreturn]] virtual void EndProgram(int exitCode) = 0;
};

// The host that serves the PC from now on; until one is set the PC has none and must not wait.
void AttachHost(Host* host);

// The PC as DOS leaves it when a program starts: every cell of the screen a space in light grey on
// black, the cursor visible at column 1 of row 1, video mode 3, 80 columns, no key typed, no break.
void ResetMachine();

// Blocks until a key is in the buffer or a break is pending.
void WaitForKey();

// Lets the host put keys already typed into the buffer, without waiting.
void CollectTypedKeys();

// Sounds the speaker.
void Beep();

// Tells the host that the program changed the screen between key waits.
void ScreenChanged();

// Ends the program with an exit code.
[[noreturn]] void EndProgram(int exitCode);

// Adds a keystroke to the keyboard buffer; false when the buffer is full and the key is lost.
bool PushKey(KeyStroke key);

// Takes the oldest keystroke out of the buffer; false when it is empty.
bool PopKey(KeyStroke& key);

// Throws away every keystroke in the buffer.
void ClearKeyBuffer();

// True when a key is in the buffer or a break is pending: a host's wait for a key is over.
bool KeyOrBreakWaiting();

}  // namespace Pc
