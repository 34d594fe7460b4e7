// A console of the test's own behind the console host's seam: a buffer of cells the host writes
// into (counting its calls and cells), and events handed out as scripted, each read of them only
// to a host that really waits (as a person types once the screen shows), with what the console
// showed then kept. When the script has run out the console closes, so that a host waiting for
// more ends.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "host/console/Device.h"
#include "host/console/Host.h"

namespace ConsoleTest {

// The colour table of a console as Windows sets it up (0xRRGGBB): the one the program finds.
extern const std::uint32_t ClassicColours[16];

class FakeConsole final : public Console::Device {
 public:
  // A console whose window shows columns x rows of its buffer, from its top left corner.
  FakeConsole(int columns = 80, int rows = 25);

  // Events the console reports, one read at a time (each group is one read), handed to a host that
  // waits; typed ahead, to any read, also one that only looks.
  void Queue(std::vector<Console::InputEvent> events, bool typedAhead = false) {
    reads_.push_back({std::move(events), typedAhead});
  }
  // The window's size once the read before has been handed out (as one read: the resize event).
  void Resize(int columns, int rows);

  // What the console showed when the host waited and was handed a scripted read.
  struct Snapshot {
    std::vector<Console::Cell> Cells;
    int CellWrites;
    int CellsWritten;
    std::size_t TextLength;  // of Text
    int TextWrites;
    std::vector<std::uint32_t> Colours;  // the colour table
  };
  std::vector<Snapshot> Snapshots;
  // Scripted reads not yet handed out.
  std::size_t PendingReads() const { return reads_.size(); }

  // What the host did.
  int CellWrites = 0;    // calls of WriteCells
  int CellsWritten = 0;  // cells they wrote
  std::string Text;      // what WriteText wrote, all of it
  int TextWrites = 0;    // calls of WriteText
  bool VirtualTerminalOn = false;
  bool Restored = false;
  bool CursorVisible = true;
  int CursorColumn = 0;
  int CursorRow = 0;
  // How the console behaves.
  bool TakesVirtualTerminal = true;  // accepts the VT mode
  bool ClosesWithIt = false;         // closes with the program (a double-click)
  bool IsClosing = false;
  bool Asking = false;  // the host is asking its start's question: a wait with nothing is no end
  bool Opens = true;    // the process has a console it can use

  // The console's colour table (0xRRGGBB), and what it does with a write of each way of giving
  // the window's edges: Windows' console applies both, Wine's refuses the first and ignores the
  // second.
  enum class TableWrite { Applied, Refused, Ignored };
  std::uint32_t Colours[16];
  bool ReadsColours = true;
  TableWrite PastTheWindow = TableWrite::Applied;
  TableWrite OnTheWindow = TableWrite::Applied;
  int ColourWrites = 0;  // writes of the table, applied or not

  std::string ToldWithoutConsole;  // the message told without a console

  // The cell at (column, row) of the buffer.
  const Console::Cell& At(int column, int row) const {
    return buffer_[static_cast<std::size_t>(row * columns_ + column)];
  }
  // The buffer's row as text (glyphs below 0x80 as themselves, others as '?').
  std::string RowText(int row) const;

  Console::WindowArea Window() override { return {0, 0, columns_, rows_}; }
  bool EnableVirtualTerminal() override;
  bool WriteText(std::string_view bytes) override;
  bool WriteCells(const Console::Cell* cells, int columns, int rows, int left, int top) override;
  void FillCells(Console::Cell cell, int left, int top, int columns, int rows) override;
  void SetCursor(int column, int row, bool visible, int percent) override;
  bool ReadColours(std::uint32_t (&colours)[16]) override;
  bool WriteColours(const std::uint32_t (&colours)[16], Console::WindowEdges edges) override;
  bool Open() override { return Opens; }
  void TellWithoutConsole(const char* message) override { ToldWithoutConsole = message; }
  int ReadInput(Console::InputEvent* events, int capacity, int timeoutMilliseconds) override;
  bool Closing() override { return IsClosing; }
  bool ClosesWithProgram() override { return ClosesWithIt; }
  void Beep() override {}
  void Restore() override { Restored = true; }

 private:
  int columns_;
  int rows_;
  std::vector<Console::Cell> buffer_;
  struct Read {
    std::vector<Console::InputEvent> Events;
    bool TypedAhead;
  };
  std::deque<Read> reads_;
};

// The VGA's 16 colours as 0xRRGGBB, in attribute order.
std::vector<std::uint32_t> VgaColours();

// Runs the whole program on a console host over the console (drawing with the text screen when
// one is given), in the folder, whose Zol-05.Exe it reads; the events given are taken as typed
// before the first key wait. The exit code.
int RunProgramOn(FakeConsole& console, const std::string& folder,
                 Console::TextScreen* text = nullptr, const Console::InputEvent* typed = nullptr,
                 int count = 0);

// A key's press, and its release.
Console::InputEvent Press(std::uint16_t virtualKey, char16_t character = 0, std::uint16_t scan = 0,
                          std::uint32_t modifiers = 0);
Console::InputEvent Release(std::uint16_t virtualKey, char16_t character = 0);

// The presses and releases of the keys by the headless host's names (Up, Down, PgUp, PgDn, Home,
// End, Enter, Esc), as one read.
std::vector<Console::InputEvent> Keys(const std::string& names);

// The events of typed characters (a terminal's answer arrives so), as one read.
std::vector<Console::InputEvent> Typed(const std::u16string& characters);

}  // namespace ConsoleTest
