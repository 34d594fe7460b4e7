// The test's own console behind the console host's seam.
#include "host/console/FakeConsole.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <sstream>
#include <thread>

#include "host/RunMagazine.h"
#include "platform/Dos.h"
#include "shell/State.h"
#include "vga/Palette.h"

namespace ConsoleTest {

// Written as 0xRRGGBB, the layout VgaColours builds, so the two tables compare directly: entry 1,
// 0x000080, has only its blue byte set.
const std::uint32_t ClassicColours[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

FakeConsole::FakeConsole(int columns, int rows)
    : columns_(columns), rows_(rows), buffer_(static_cast<std::size_t>(columns * rows)) {
  std::copy(std::begin(ClassicColours), std::end(ClassicColours), Colours);
}

// The console keeps its old size until ReadInput delivers this event, so RowText, WriteCells and
// FillCells go on working with the old columns and rows. Both numbers must fit in 16 bits.
void FakeConsole::Resize(int columns, int rows) {
  Console::InputEvent resized;
  resized.Type = Console::InputEvent::Resized;
  // The new size travels in the event, taken when the read hands it out.
  resized.Keystroke.VirtualKey = static_cast<std::uint16_t>(columns);
  resized.Keystroke.ScanCode = static_cast<std::uint16_t>(rows);
  Queue({resized});
}

// Gives one char a cell, with '?' for a glyph beyond ASCII, so an index into the string is also
// the column.
std::string FakeConsole::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; column++) {
    const char16_t glyph = At(column, row).Glyph;
    text.push_back(glyph < 0x80 ? static_cast<char>(glyph) : '?');
  }
  return text;
}

bool FakeConsole::EnableVirtualTerminal() {
  VirtualTerminalOn = TakesVirtualTerminal;
  return TakesVirtualTerminal;
}

bool FakeConsole::WriteText(std::string_view bytes) {
  Text.append(bytes);
  TextWrites++;
  return true;
}

// The source is packed row by row, `columns` cells to a row, whatever the console's width. Cells
// past the right or bottom edge are dropped but still counted: an 80x25 block at 0,0 on a 70x20
// console adds 2000 to CellsWritten while 1400 land. Only those two edges are checked, so left and
// top must not be negative.
bool FakeConsole::WriteCells(const Console::Cell* cells, int columns, int rows, int left, int top) {
  CellWrites++;
  CellsWritten += columns * rows;
  for (int row = 0; row < rows; row++) {
    for (int column = 0; column < columns; column++) {
      if (left + column < columns_ && top + row < rows_) {
        buffer_[static_cast<std::size_t>((top + row) * columns_ + left + column)] =
            cells[row * columns + column];
      }
    }
  }
  return true;
}

// Clips like WriteCells but leaves CellWrites and CellsWritten alone, so those counters tell of
// WriteCells only.
void FakeConsole::FillCells(Console::Cell cell, int left, int top, int columns, int rows) {
  for (int row = top; row < top + rows && row < rows_; row++) {
    for (int column = left; column < left + columns && column < columns_; column++) {
      buffer_[static_cast<std::size_t>(row * columns_ + column)] = cell;
    }
  }
}

void FakeConsole::SetCursor(int column, int row, bool visible, int) {
  CursorColumn = column;
  CursorRow = row;
  CursorVisible = visible;
}

bool FakeConsole::ReadColours(std::uint32_t (&colours)[16]) {
  if (!ReadsColours) return false;
  std::copy(std::begin(Colours), std::end(Colours), colours);
  return true;
}

// Refused and Ignored both leave Colours as they were, but Ignored still returns true, so a caller
// learns of it only by reading the table back. Every attempt is counted, whatever its outcome.
bool FakeConsole::WriteColours(const std::uint32_t (&colours)[16], Console::WindowEdges edges) {
  ColourWrites++;
  const TableWrite write =
      edges == Console::WindowEdges::PastTheWindow ? PastTheWindow : OnTheWindow;
  if (write == TableWrite::Applied) std::copy(std::begin(colours), std::end(colours), Colours);
  return write != TableWrite::Refused;
}

// Plays the queued batches, at most one a call. A return of 0 can mean that nothing is ready yet
// or that the script has run out; in the latter case IsClosing tells the host to end, unless
// Asking is set.
int FakeConsole::ReadInput(Console::InputEvent* events, int capacity, int timeoutMilliseconds) {
  if (reads_.empty()) {
    // Nothing more to come: a host that waits finds the console closed once its wait is over,
    // unless it is only asking a question, whose wait passes with no answer.
    if (timeoutMilliseconds == 0) return 0;
    // A negative timeout skips the sleep, as no more input can arrive, and goes straight on to the
    // closing below.
    if (timeoutMilliseconds > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMilliseconds));
    }
    if (!Asking) IsClosing = true;
    return 0;
  }
  // A poll without waiting sees only input marked as typed ahead. Other batches stay queued, and
  // no snapshot is taken, until the host really waits.
  if (timeoutMilliseconds == 0 && !reads_.front().TypedAhead) return 0;
  // Taken before the events are handed out, so it holds what the program had drawn in answer to
  // the earlier input. A batch larger than capacity gives a snapshot for each read: 5 events read
  // 2 at a time make three.
  Snapshots.push_back({buffer_, CellWrites, CellsWritten, Text.size(), TextWrites,
                       std::vector<std::uint32_t>(std::begin(Colours), std::end(Colours))});
  std::vector<Console::InputEvent>& next = reads_.front().Events;
  int count = 0;
  while (count < capacity && !next.empty()) {
    const Console::InputEvent& event = next.front();
    // The size changes as the event is delivered, after the snapshot above, which therefore keeps
    // the old picture. The new buffer starts with default cells, so the host has to draw
    // everything again.
    if (event.Type == Console::InputEvent::Resized) {
      columns_ = event.Keystroke.VirtualKey;
      rows_ = event.Keystroke.ScanCode;
      buffer_.assign(static_cast<std::size_t>(columns_ * rows_), Console::Cell{});
    }
    events[count++] = event;
    next.erase(next.begin());
  }
  // A batch leaves the queue only once all its events are out; the remainder of a partly read one
  // comes first at the next read.
  if (next.empty()) reads_.pop_front();
  return count;
}

namespace {

// Thrown through the program by the host's end instead of ending the test.
struct Ended {
  int ExitCode;
};

// The finisher must not return to the host, so it leaves by an exception that carries the exit
// code up to RunProgramOn.
[[noreturn]] void ThrowEnd(int exitCode) {
  throw Ended{exitCode};
}

}  // namespace

std::vector<std::uint32_t> VgaColours() {
  std::vector<std::uint32_t> colours;
  for (const Vga::Rgb& colour : Vga::Palette) {
    // Red goes in the high byte and blue in the low one: 0x12, 0x34, 0x56 become 0x123456.
    colours.push_back((static_cast<std::uint32_t>(colour.Red) << 16) |
                      (static_cast<std::uint32_t>(colour.Green) << 8) | colour.Blue);
  }
  return colours;
}

// Runs the program to its end on the fake console and returns its exit code. State, open files and
// the current directory are reset first, so that one run in the test process does not affect the
// next.
int RunProgramOn(FakeConsole& console, const std::string& folder, Console::TextScreen* text,
                 const Console::InputEvent* typed, int count) {
  Console::ConsoleHost host(console, text);
  host.SetFinisher(ThrowEnd);
  ResetProgramState();
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(folder.c_str());
  PrepareMachineFor(host);
  host.Start(typed, count);
  // Stays -1 if RunMagazineOn returns without the finisher having been called.
  int exitCode = -1;
  try {
    RunMagazineOn(host, DiskPace::Unpaced);
  } catch (const Ended& ended) {
    exitCode = ended.ExitCode;
  }
  // The host is a local of this function, so it is detached before it goes out of scope.
  Pc::AttachHost(nullptr);
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(nullptr);
  return exitCode;
}

Console::InputEvent Press(std::uint16_t virtualKey, char16_t character, std::uint16_t scan,
                          std::uint32_t modifiers) {
  Console::InputEvent event;
  event.Type = Console::InputEvent::Key;
  event.Keystroke.Down = true;
  event.Keystroke.VirtualKey = virtualKey;
  event.Keystroke.Character = character;
  event.Keystroke.ScanCode = scan;
  event.Keystroke.Modifiers = modifiers;
  return event;
}

Console::InputEvent Release(std::uint16_t virtualKey, char16_t character) {
  Console::InputEvent event = Press(virtualKey, character);
  event.Keystroke.Down = false;
  return event;
}

// Each name becomes a press followed by a release, in order. A name that is not in the table is
// skipped without an error, so a misspelt key shows up only as missing events.
std::vector<Console::InputEvent> Keys(const std::string& names) {
  struct Named {
    const char* Name;
    std::uint16_t VirtualKey;
    char16_t Character;
  };
  static const Named named[] = {{"Up", 0x26, 0},     {"Down", 0x28, 0}, {"PgUp", 0x21, 0},
                                {"PgDn", 0x22, 0},   {"Home", 0x24, 0}, {"End", 0x23, 0},
                                {"Enter", 0x0D, 13}, {"Esc", 0x1B, 27}};
  std::vector<Console::InputEvent> events;
  std::istringstream words(names);
  for (std::string word; words >> word;) {
    for (const Named& key : named) {
      if (word == key.Name) {
        events.push_back(Press(key.VirtualKey, key.Character));
        events.push_back(Release(key.VirtualKey, key.Character));
      }
    }
  }
  return events;
}

// The virtual key is 0, so only the character identifies the key. It goes by UTF-16 units: a
// character beyond U+FFFF gives two presses and two releases.
std::vector<Console::InputEvent> Typed(const std::u16string& characters) {
  std::vector<Console::InputEvent> events;
  for (const char16_t c : characters) {
    events.push_back(Press(0, c));
    events.push_back(Release(0, c));
  }
  return events;
}

}  // namespace ConsoleTest
