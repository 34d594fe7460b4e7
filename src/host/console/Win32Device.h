// The console seam on the Win32 console: the process's console input and screen (CONIN$ and
// CONOUT$, whatever the standard handles are, as a PC program writes to the screen whatever its
// output is), their modes and the code page saved to be handed back, the colour table, and the
// console's control events (Ctrl-C, Ctrl-Break, the window closed) taken by a handler that wakes
// the waiting host. Without a console, a message box.
#pragma once

#include "host/console/Device.h"
#include "host/console/Win32.h"

namespace Console {

class Win32Device final : public Device {
 public:
  bool Open() override;
  void TellWithoutConsole(const char* message) override;
  WindowArea Window() override;
  bool EnableVirtualTerminal() override;
  bool WriteText(std::string_view bytes) override;
  bool WriteCells(const Cell* cells, int columns, int rows, int left, int top) override;
  void FillCells(Cell cell, int left, int top, int columns, int rows) override;
  void SetCursor(int column, int row, bool visible, int percent) override;
  bool ReadColours(std::uint32_t (&colours)[16]) override;
  bool WriteColours(const std::uint32_t (&colours)[16], WindowEdges edges) override;
  int ReadInput(InputEvent* events, int capacity, int timeoutMilliseconds) override;
  bool Closing() override;
  bool ClosesWithProgram() override;
  void Beep() override;
  void Restore() override;

 private:
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  DWORD inputMode_ = 0;
  DWORD outputMode_ = 0;
  UINT outputCodePage_ = 0;
  CONSOLE_CURSOR_INFO cursor_{};
  WindowArea window_;
  CHAR_INFO cells_[80 * 25];
};

}  // namespace Console
