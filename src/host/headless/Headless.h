// The headless host: runs the whole program inside a test, in a folder of its own, with scripted
// keys, and records the screen at every key wait. The program's end becomes a result to read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Pc.h"

namespace Headless {

// The screen as the program left it when it waited for a key or ended.
struct Frame {
  std::array<std::uint8_t, Pc::ScreenBytes> Cells;  // display page 0: character, attribute, ...
  std::uint8_t CursorColumn;                        // counted from 1
  std::uint8_t CursorRow;                           // counted from 1
  std::uint8_t CursorStart;
  std::uint8_t CursorEnd;

  // The character at column c, row r (both from 1).
  std::uint8_t CharAt(int column, int row) const { return Cells[Index(column, row)]; }
  // The attribute at column c, row r (both from 1).
  std::uint8_t AttrAt(int column, int row) const { return Cells[Index(column, row) + 1]; }
  // The characters of count cells from (column, row) on, as raw code page 437 bytes.
  std::string TextAt(int column, int row, int count) const;
  // True when the cursor shape has bit 5 of its start value set.
  bool CursorHidden() const { return (CursorStart & 0x20) != 0; }

  // The byte offset of the cell at (column, row) in Cells.
  static int Offset(int column, int row) { return ((row - 1) * 80 + (column - 1)) * 2; }
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>(Offset(column, row));
  }
};

// Keys typed together while the program waits: at each key wait the next group arrives at once.
using KeyGroup = std::vector<Pc::KeyStroke>;

// Keys by name, separated by blanks; "+" joins keys typed together into one group. Names: Up, Down,
// Left, Right, PgUp, PgDn, Home, End, Enter, Esc, Space, Break (the break key), F1-F10; anything
// else of one character is that character ("H", "p", "7").
std::vector<KeyGroup> Keys(const std::string& names);

// How a run ended.
struct RunResult {
  int ExitCode = -1;          // -1 when the run stopped because the script ran out of keys
  bool RanOutOfKeys = false;  // the program waited for a key after the last group
  std::vector<Frame> Frames;  // one per key wait, in order, then the screen at the end
  const Frame& Last() const { return Frames.back(); }
};

// Runs the program from the PC's start state in folder directory (which must exist), handing out
// the key groups at its key waits. When the keys run out, the run stops at the next wait.
RunResult Run(const std::vector<KeyGroup>& keys, const std::string& directory);

// Runs one procedure of the program in folder directory with the current state (no reset), as
// the program would run it; returns the exit code if the program ended in it, else -1.
int Call(const std::function<void()>& procedure, const std::string& directory,
         const std::vector<KeyGroup>& keys = {});

// Captures the screen as it is now.
Frame CaptureFrame();

// Renders a frame as 25 lines of UTF-8 glyphs, for readable test failures.
std::string FrameText(const Frame& frame);

// The frame's attributes as 25 lines of 80 two-digit hexadecimal numbers, beside FrameText.
std::string FrameAttributes(const Frame& frame);

}  // namespace Headless
